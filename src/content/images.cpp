#include "content/images.h"
