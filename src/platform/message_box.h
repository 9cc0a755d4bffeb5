#pragma once
#include <string>
#include <vector>

namespace platform {

class Window;

enum class BoxIcon { None, Exclamation, Hand, Information, Question };
enum class BoxButtons { Ok, YesNo };
enum class BoxResult { Ok, Yes, No };

struct RecordedBox {
  std::string caption;
  std::string text;
};

// Shows a modal message box owned by the window (or unowned), its caption and text on stderr as
// well. With no display, or when headless boxes were asked for, they go into the record too,
// and the box answers at once (Ok, or the scripted answer for Yes/No boxes).
BoxResult ShowMessageBox(const Window* owner, const std::string& text, const std::string& caption,
                         BoxIcon icon = BoxIcon::None, BoxButtons buttons = BoxButtons::Ok);

void SetHeadlessMessageBoxes(bool headless);
bool HeadlessMessageBoxes();
const std::vector<RecordedBox>& RecordedMessageBoxes();
void ClearRecordedMessageBoxes();
void SetScriptedBoxAnswer(BoxResult answer);

}  // namespace platform
