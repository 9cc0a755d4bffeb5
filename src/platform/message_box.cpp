/*
 * Shows message boxes through SDL, or only records them when no display is found or headless boxes
 * were asked for. Every call first echoes caption and text to stderr. The headless path appends to
 * a shared record and answers at once from the scripted answer, and a box SDL fails to show is
 * recorded too. The setters and queries below share the three file-level globals, so a test sets
 * headless mode and an answer before the calls and reads or clears the record after them.
 */
#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/window.h"

namespace {
bool g_headless = false;
std::vector<platform::RecordedBox> g_record;
platform::BoxResult g_scripted = platform::BoxResult::Yes;

// Any one of three checks counts as no display: the headless variable set to exactly "1", an
// offscreen or dummy SDL driver, or neither an X nor a Wayland display named.
bool NoDisplay() {
  if (const char* env = std::getenv("QUORVALE_HEADLESS"); env && std::strcmp(env, "1") == 0) return true;
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return true;
  return std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr;
}
}  // namespace

namespace platform {

BoxResult ShowMessageBox(const Window* owner, const std::string& text, const std::string& caption,
                         BoxIcon icon, BoxButtons buttons) {
  // Every box is written where a person can read it even when it is never seen: a message box
  // program that cannot open the display may still report the box shown.
  std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
  if (g_headless || NoDisplay()) {
    g_record.push_back({caption, text});
    // A scripted Ok has no meaning on a Yes/No box, so it answers Yes; a scripted Yes or No passes
    // through unchanged.
    if (buttons == BoxButtons::YesNo) return g_scripted == BoxResult::Ok ? BoxResult::Yes : g_scripted;
    return BoxResult::Ok;
  }
  Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
  if (icon == BoxIcon::Hand) flags = SDL_MESSAGEBOX_ERROR;
  if (icon == BoxIcon::Exclamation) flags = SDL_MESSAGEBOX_WARNING;
  SDL_MessageBoxButtonData okButtons[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"}};
  // IDs 1 and 2 are what `pressed` is compared with below; Escape picks No and Return picks Yes.
  SDL_MessageBoxButtonData yesNoButtons[] = {{SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "No"},
                                             {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"}};
  SDL_MessageBoxData data{};
  data.flags = flags;
  data.window = owner ? owner->Handle() : nullptr;
  data.title = caption.c_str();
  data.message = text.c_str();
  if (buttons == BoxButtons::YesNo) {
    data.numbuttons = 2;
    data.buttons = yesNoButtons;
  } else {
    data.numbuttons = 1;
    data.buttons = okButtons;
  }
  int pressed = 0;
  if (SDL_ShowMessageBox(&data, &pressed) != 0) {
    g_record.push_back({caption, text});
    // A failed box still answers, with the cautious choice: No for Yes/No, otherwise Ok.
    return buttons == BoxButtons::YesNo ? BoxResult::No : BoxResult::Ok;
  }
  if (buttons == BoxButtons::YesNo) return pressed == 1 ? BoxResult::Yes : BoxResult::No;
  return BoxResult::Ok;
}

void SetHeadlessMessageBoxes(bool headless) { g_headless = headless; }
bool HeadlessMessageBoxes() { return g_headless || NoDisplay(); }
const std::vector<RecordedBox>& RecordedMessageBoxes() { return g_record; }
void ClearRecordedMessageBoxes() { g_record.clear(); }
void SetScriptedBoxAnswer(BoxResult answer) { g_scripted = answer; }

}  // namespace platform
