#include "rules/actions.h"
