#include "host/main_loop.h"

int main() { return 0; }
