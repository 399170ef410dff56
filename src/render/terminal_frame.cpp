#include "render/terminal_frame.h"
