#include "content/font.h"
