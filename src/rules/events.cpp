#include "rules/events.h"
