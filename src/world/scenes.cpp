#include "world/scenes.h"
