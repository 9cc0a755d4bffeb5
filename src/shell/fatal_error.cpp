#include "shell/fatal_error.h"

#include "platform/message_box.h"

void ShowFatalError(const platform::Window* owner, const ErrorMessage& message) {
  platform::ShowMessageBox(owner, message.Text() ? message.Text() : "", "Fatal Error", platform::BoxIcon::Hand);
}
