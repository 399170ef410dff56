#include "rules/conditions.h"
