#pragma once

// The input layer's calls that the shell makes.
void DI_SetMousePosition(int x, int y);
// Opens the key configuration screen; throws "(DI_InputConfig) Error Configuring Keys" when it
// cannot run.
void DI_InputConfig();
