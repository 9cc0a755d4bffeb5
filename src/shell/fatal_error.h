#pragma once
#include <functional>
#include <optional>

#include "shell/error_message.h"

namespace platform {
class Window;
}

// Shows the message in a modal box captioned "Fatal Error" with the stop icon, owned by the
// window (or unowned); the message's buffer is freed with the caller's last copy.
void ShowFatalError(const platform::Window* owner, const ErrorMessage& message);

// Runs a part of the game that may end it. Whatever it throws comes back as the message to show:
// an error message as it is, anything else (a result code, lack of memory, any other exception)
// as a plain text. Nothing when it returns normally. When the part ran out of memory, `release`
// runs first and gives back what it can, so that the message and its box have room to be made.
std::optional<ErrorMessage> FatalErrorOf(const std::function<void()>& part,
                                         const std::function<void()>& release = {});
