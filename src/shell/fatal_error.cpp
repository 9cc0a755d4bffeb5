/*
 * Turns whatever a part of the game throws into one ErrorMessage and shows it in a modal box.
 */
#include "shell/fatal_error.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "platform/message_box.h"

void ShowFatalError(const platform::Window* owner, const ErrorMessage& message) {
  // A moved-from message has no buffer; the box then shows an empty text.
  platform::ShowMessageBox(owner, message.Text() ? message.Text() : "", "Fatal Error", platform::BoxIcon::Hand);
}

std::optional<ErrorMessage> FatalErrorOf(const std::function<void()>& part, const std::function<void()>& release) {
  try {
    part();
  } catch (const ErrorMessage& message) {
    return message;
  } catch (const ResultCode& code) {
    char text[64];
    // A code of 5, say, reads "Unhandled result code 0x00000005".
    std::snprintf(text, sizeof text, "Unhandled result code 0x%08X", static_cast<unsigned>(code.code));
    return MakeErrorMessage(text);
  } catch (const std::bad_alloc&) {
    // Runs before the message is made, so its allocation can use what was given back.
    if (release) release();
    return MakeErrorMessage("Out of memory");
  } catch (const std::exception& e) {
    return MakeErrorMessage(std::string("Unexpected failure: ") + e.what());
  } catch (...) {
    return MakeErrorMessage("Unexpected failure");
  }
  return std::nullopt;
}
