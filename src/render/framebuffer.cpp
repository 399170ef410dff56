#include "render/framebuffer.h"
