#include "rules/update.h"
