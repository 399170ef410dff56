#include "world/expr.h"
