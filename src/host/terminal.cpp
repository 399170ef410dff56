#include "host/terminal.h"
