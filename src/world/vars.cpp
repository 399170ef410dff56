#include "world/vars.h"
