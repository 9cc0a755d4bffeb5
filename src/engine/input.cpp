#include "engine/input.h"

void DI_SetMousePosition(int, int) {}

void DI_InputConfig() {}
