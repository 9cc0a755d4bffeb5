#pragma once
#include "shell/error_message.h"

namespace platform {
class Window;
}

// Shows the message in a modal box captioned "Fatal Error" with the stop icon, owned by the
// window (or unowned); the message's buffer is freed with the caller's last copy.
void ShowFatalError(const platform::Window* owner, const ErrorMessage& message);
