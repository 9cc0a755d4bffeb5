// The frame view and the collision-rectangle tool of the editor's form.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>
#include <cstring>

#include "editor/color_box.h"
#include "editor/form_text.h"
#include "editor/frame_view.h"
#include "editor/sprite_editor.h"
#include "platform/image.h"

namespace {

const char* const kXOrderMessage = "Start X must be less than End X";
const char* const kYOrderMessage = "Start Y must be less than End Y";
const char* const kSheetFilter = "Bitmap Files (*.bmp)";

// A failed load's result becomes the second line of the error message; any result other than
// NotFound or TooLarge reads as invalid data.
QString SheetFailureText(platform::ImageResult result) {
  switch (result) {
    case platform::ImageResult::NotFound: return "The file cannot be read.";
    case platform::ImageResult::TooLarge: return "The picture is too large.";
    default: return "The data is invalid.";
  }
}

}  // namespace

// With 3 slots the label reads 3 and the scroll bar reaches slots 0 to 2; a count of zero leaves
// the bar's maximum as it was.
void TForm1::SetSlotCount(int slotCount) {
  lblCollisionMax->setText(Number(slotCount));
  if (slotCount > 0) scrollColRects->setMaximum(slotCount - 1);
}

// Fills the four edge edits and the Type box from one table entry, through ShowRecordValue and
// ShowKind.
void TForm1::ShowRectEdits(const CollisionRect& rect) {
  // Shown as the table holds them: an edge the edits' checks refuse is no edit until it is changed.
  ShowRecordValue(edStartX, Number(rect.startX));
  ShowRecordValue(edStartY, Number(rect.startY));
  ShowRecordValue(edEndX, Number(rect.endX));
  ShowRecordValue(edEndY, Number(rect.endY));
  ShowKind(comboCollisionType, rect.type);
}

// Shows a slot of the current frame as the selected one.
void TForm1::ShowSlot(int slot) {
  lblCollisionNum->setText(Number(slot));
  const int frame = CurrentFrame();
  // The edits are refreshed only when both the frame and the slot lie inside the table; otherwise
  // only the number label changes and the edits keep their old text.
  if (frame >= 0 && frame < g_rectTable.NumFrames() && slot >= 0 && slot < g_rectTable.NumRects())
    ShowRectEdits(g_rectTable[frame][slot]);
}

void TForm1::scrollColRectsChange() { ShowSlot(scrollColRects->value()); }

// Keeps g_usedRectCounts at one entry per frame, each the used slots among the first SlotCount()
// of that frame; every change to the table below calls it afterwards.
void TForm1::RecountUsedRects() {
  g_usedRectCounts.resize(static_cast<std::size_t>(g_rectTable.NumFrames()));
  for (int frame = 0; frame < g_rectTable.NumFrames(); ++frame)
    g_usedRectCounts[static_cast<std::size_t>(frame)] = UsedSlots(g_rectTable, frame, SlotCount());
}

// X is checked before Y, so a rectangle wrong on both axes reports only the X message; equal edges
// fail too, as a zero-wide rectangle.
bool TForm1::CheckRectOrder(const CollisionRect& rect) {
  if (rect.startX >= rect.endX) {
    m_prompts->Message(kXOrderMessage);
    return false;
  }
  if (rect.startY >= rect.endY) {
    m_prompts->Message(kYOrderMessage);
    return false;
  }
  return true;
}

// In edit mode a click selects the lowest slot with any edge on the clicked column or row, not one
// the click is inside: a slot with startX 10 is picked by any click at x 10. In draw mode it
// starts a zero-sized rectangle at the click, only when no drag is already running.
void TForm1::imgDisplayFramesMouseDown(int x, int y) {
  const int frame = CurrentFrame();
  if (radioEdit->isChecked() && radioEdit->isEnabled()) {
    if (frame < 0 || frame >= g_rectTable.NumFrames()) return;
    // Bounded by both the count and the table's width, so every index stays inside the table.
    const int slotCount = std::min(SlotCount(), g_rectTable.NumRects());
    for (int slot = 0; slot < slotCount; ++slot) {
      const CollisionRect& rect = g_rectTable[frame][slot];
      if (rect.startX == x || rect.endX == x || rect.startY == y || rect.endY == y) {
        ShowSlot(slot);
        scrollColRects->setValue(slot);
        return;
      }
    }
  } else if (radioDraw->isChecked() && radioDraw->isEnabled() && g_notDrawing) {
    g_drawingRect = CollisionRect{};
    g_drawingRect.startX = g_drawingRect.endX = x;
    g_drawingRect.startY = g_drawingRect.endY = y;
    // With no item selected the index is -1, which gives kind 0.
    g_drawingRect.type = std::max(comboCollisionType->currentIndex(), 0);
    g_notDrawing = false;
  }
}

void TForm1::imgDisplayFramesMouseMove(int x, int y) {
  if (g_notDrawing || !radioDraw->isChecked() || !radioDraw->isEnabled()) return;
  // Held inside the cell, so a drag past its edge never reports a negative edge mid-drag.
  g_drawingRect.endX = std::clamp(x, 0, std::max(imgDisplayFrames->width() - 1, 0));
  g_drawingRect.endY = std::clamp(y, 0, std::max(imgDisplayFrames->height() - 1, 0));
  // The start edits are rewritten too, so all four show the rectangle being dragged rather than
  // the selected slot's.
  SetBoxText(edStartX, Number(g_drawingRect.startX));
  SetBoxText(edStartY, Number(g_drawingRect.startY));
  SetBoxText(edEndX, Number(g_drawingRect.endX));
  SetBoxText(edEndY, Number(g_drawingRect.endY));
}

// A drag up or to the left, or a plain click, leaves an end not past its start; such a rectangle
// is not stored, the order message shows and the edits go back to the selected slot.
void TForm1::imgDisplayFramesMouseUp(int, int) {
  if (g_notDrawing) return;
  g_notDrawing = true;
  if (g_drawingRect.startX < g_drawingRect.endX && g_drawingRect.startY < g_drawingRect.endY) {
    StoreDrawnRect();
  } else {
    CheckRectOrder(g_drawingRect);
    ShowSlot(SelectedSlot());
  }
  // Reset to all zero, whose corners coincide, so the timer's draw of the drag rectangle leaves no
  // mark until the next drag.
  g_drawingRect = CollisionRect{};
}

// A drawn rectangle goes into the first free slot of the current frame; a frame without
// one gives every frame one slot more.
void TForm1::StoreDrawnRect() {
  const int frame = CurrentFrame();
  if (frame < 0 || frame >= g_rectTable.NumFrames()) return;
  int slotCount = SlotCount();
  int slot = FirstFreeSlot(g_rectTable, frame, slotCount);
  if (slot < 0) {
    // Slots past the count are not kept.
    g_rectTable = ResizedTable(g_rectTable, g_rectTable.NumFrames(), slotCount);
    // The second resize adds the one new slot: with a count of 3 and no free slot, the rectangle
    // goes into slot 3 and the count becomes 4.
    g_rectTable = ResizedTable(g_rectTable, g_rectTable.NumFrames(), slotCount + 1);
    slot = slotCount++;
    SetSlotCount(slotCount);
  }
  g_rectTable[frame][slot] = g_drawingRect;
  RecountUsedRects();
  scrollColRects->setValue(slot);
  ShowSlot(slot);
}

// Reads start X, start Y, end X and end Y in that order and stops at the first bad edit, leaving
// the earlier fields already written. Accepted text is an optional leading minus then at least one
// digit, so "", "-" and "1a" are refused, as is any value ToInt32 changes.
bool TForm1::ReadRectEdits(CollisionRect& rect) {
  int32_t* fields[] = {&rect.startX, &rect.startY, &rect.endX, &rect.endY};
  QLineEdit* boxes[] = {edStartX, edStartY, edEndX, edEndY};
  for (int i = 0; i < 4; ++i) {
    const std::string text = BoxBytes(boxes[i]);
    const std::string digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
    const int64_t value = ReadWhole(text);
    if (digits.empty() || !IsAllDigits(digits) || value != ToInt32(value)) {
      m_prompts->ReportError(QString("'%1' is not a valid integer value").arg(boxes[i]->text()));
      return false;
    }
    *fields[i] = static_cast<int32_t>(value);
  }
  return true;
}

// The order check comes before the frame and slot checks, so a wrong order restores the edits even
// when nothing could be stored.
void TForm1::btnSetRectDataClick() {
  CollisionRect rect{};
  if (!ReadRectEdits(rect)) return;
  const int slot = SelectedSlot();
  if (!CheckRectOrder(rect)) {
    ShowSlot(slot);
    return;
  }
  const int frame = CurrentFrame();
  if (frame < 0 || frame >= g_rectTable.NumFrames() || slot < 0) return;
  // A kind the Type box has no item for selects none: the slot keeps it.
  const bool kindShown = comboCollisionType->currentIndex() >= 0;
  // A slot past the table's width holds no kind to keep, so the Type box's index is used, 0 when
  // it has none.
  rect.type = kindShown || slot >= g_rectTable.NumRects() ? std::max(comboCollisionType->currentIndex(), 0)
                                                          : g_rectTable[frame][slot].type;
  if (slot >= SlotCount()) {
    // The selected slot lies past the count: the count grows so the rectangle is kept.
    g_rectTable = ResizedTable(g_rectTable, g_rectTable.NumFrames(),
                               std::max(g_rectTable.NumRects(), slot + 1));
    // The table widens to at least slot + 1 but is never narrowed here.
    SetSlotCount(slot + 1);
  }
  g_rectTable[frame][slot] = rect;
  RecountUsedRects();
}

// Removes the selected slot of the current frame only: later slots shift down one and the last is
// cleared. The last column is dropped when no frame still uses it. With a count of 3, deleting
// slot 1 moves slot 2 into 1; if slot 2 is then free everywhere the count becomes 2 and slot 1
// stays selected.
void TForm1::btnDeleteRectClick() {
  const int slotCount = std::min(SlotCount(), g_rectTable.NumRects());
  const int frame = CurrentFrame();
  const int slot = SelectedSlot();
  if (slotCount == 0 || frame < 0 || frame >= g_rectTable.NumFrames() || slot < 0 ||
      slot >= slotCount)
    return;
  for (int s = slot; s + 1 < slotCount; ++s) g_rectTable[frame][s] = g_rectTable[frame][s + 1];
  g_rectTable[frame][slotCount - 1] = CollisionRect{};
  bool lastSlotUsed = false;
  for (int f = 0; f < g_rectTable.NumFrames(); ++f)
    lastSlotUsed = lastSlotUsed || SlotInUse(g_rectTable[f][slotCount - 1]);
  int selected = slot;
  if (!lastSlotUsed) {
    g_rectTable = ResizedTable(g_rectTable, g_rectTable.NumFrames(), slotCount - 1);
    SetSlotCount(slotCount - 1);
    // Deleting slot 2 of 3 selects min(2, max(1, 0)) = 1, the new last slot.
    selected = std::min(selected, std::max(slotCount - 2, 0));
  }
  RecountUsedRects();
  scrollColRects->setValue(selected);
  ShowSlot(selected);
}

// Sets End Y of every used slot of kind 0, the kind drawn in the body colour, in all frames, to
// the End Y edit; a negative value is refused and the edit reset to "1".
void TForm1::SetallEndYforBodyRectstoCurrent1Click() {
  const int64_t endY = ReadWhole(BoxBytes(edEndY));
  if (endY < 0) {
    m_prompts->Message("Invalid End Y");
    SetBoxText(edEndY, "1");
    return;
  }
  const int slotCount = std::min(SlotCount(), g_rectTable.NumRects());
  for (int frame = 0; frame < g_rectTable.NumFrames(); ++frame)
    for (int slot = 0; slot < slotCount; ++slot) {
      CollisionRect& rect = g_rectTable[frame][slot];
      if (rect.type == 0 && SlotInUse(rect)) rect.endY = ToInt32(endY);
    }
}

// ---- The frame view ----

void TForm1::Button1Click() {
  const auto choice = m_prompts->ChooseOpenFile(kSheetFilter);
  if (!choice) return;
  // Read and decoded as the game does, so the editor shows exactly the sheets the game can draw.
  platform::Image picture;
  // Any result but Ok reports the path and the reason and leaves the sheet shown before untouched.
  const platform::ImageResult result = platform::LoadImageFile(QFile::encodeName(choice->path).toStdString(), picture,
                                                               nullptr, platform::PathOrigin::User);
  if (result != platform::ImageResult::Ok) {
    m_prompts->ReportError(
        QString("Unable to load the bitmap %1\n%2").arg(choice->path, SheetFailureText(result)));
    return;
  }
  // Copied line by line, each taking width × 4 bytes from the packed RGBA buffer.
  QImage sheet(picture.width, picture.height, QImage::Format_RGBA8888);
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(sheet.scanLine(y), picture.rgba.data() + static_cast<std::size_t>(y) * picture.width * 4,
                static_cast<std::size_t>(picture.width) * 4);
  // Format_RGB32 stores every pixel as opaque.
  imgObjectImage = sheet.convertToFormat(QImage::Format_RGB32);
  imgDisplayFrames->setEnabled(true);
  imgDisplayFrames->show();
  // The cell size starts as the whole sheet, so frame 0 shows the entire picture until the size
  // edits are changed.
  SetBoxText(edFrameX, Number(imgObjectImage.width()));
  SetBoxText(edFrameY, Number(imgObjectImage.height()));
}

// The order matters: the frame repaints the canvas first, then the stored rectangles, then the one
// being dragged on top.
void TForm1::timerRectDrawerTimer() {
  DrawCurrentFrame();
  DrawFrameRects();
  DrawCollisionRect(g_drawingRect.startX, g_drawingRect.startY, g_drawingRect.type,
                    g_drawingRect.endY, g_drawingRect.endX);
  imgDisplayFrames->update();
}

// Frames run down each column of the sheet, then on to the next column. With a sheet 256 high and
// cells of 64, a column holds 4, so frame 5 is taken from column 1, row 1, at x = cellWidth and y
// = 64. Cell sizes of zero or less, or over 16384, draw nothing.
void TForm1::DrawCurrentFrame() {
  if (imgObjectImage.isNull()) return;
  const int64_t cellWidth = ReadWhole(BoxBytes(edFrameX));
  const int64_t cellHeight = ReadWhole(BoxBytes(edFrameY));
  constexpr int64_t kLargestCell = 16384;
  if (cellWidth <= 0 || cellHeight <= 0 || cellWidth > kLargestCell || cellHeight > kLargestCell)
    return;
  // A cell higher than the sheet leaves no whole cell in a column: nothing to draw.
  const int64_t cellsPerColumn = imgObjectImage.height() / cellHeight;
  if (cellsPerColumn == 0) return;
  const int64_t frame = scrollFrames->value();
  const int64_t x = frame / cellsPerColumn * cellWidth;
  const int64_t y = frame % cellsPerColumn * cellHeight;
  if (!imgDisplayFrames->ResizeCanvas(static_cast<int>(cellWidth), static_cast<int>(cellHeight)))
    return;
  QImage& canvas = imgDisplayFrames->Canvas();
  canvas.fill(Qt::black);
  // A frame past the sheet's last column leaves the canvas black.
  if (x >= imgObjectImage.width()) return;
  QPainter painter(&canvas);
  painter.drawImage(QPoint(0, 0), imgObjectImage,
                    QRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(cellWidth),
                          static_cast<int>(cellHeight)));
}

void TForm1::DrawFrameRects() {
  const int frame = CurrentFrame();
  if (frame < 0 || frame >= g_rectTable.NumFrames()) return;
  // Only the first SlotCount() slots are drawn, even when the table is wider.
  const int slotCount = std::min(SlotCount(), g_rectTable.NumRects());
  for (int slot = 0; slot < slotCount; ++slot) {
    const CollisionRect& rect = g_rectTable[frame][slot];
    DrawCollisionRect(rect.startX, rect.startY, rect.type, rect.endY, rect.endX);
  }
}

// Kinds 0 to 4 take the colours of the body, attack, food, solid and out boxes.
QColor TForm1::PenColor(int kind) const {
  switch (kind) {
    case 0:
      return colorBoxBody->Selected();
    case 1:
      return colorBoxAttack->Selected();
    case 2:
      return colorBoxFood->Selected();
    case 3:
      return colorBoxSolid->Selected();
    case 4:
      return colorBoxOut->Selected();
    default:
      return m_penColor;  // an unknown kind keeps the pen as it was
  }
}

// The ends come in as endY then endX, the reverse of the starts. Pen colour and dash are stored
// even when nothing is drawn; only kind 4 draws dashed.
void TForm1::DrawCollisionRect(int startX, int startY, int kind, int endY, int endX) {
  QImage& canvas = imgDisplayFrames->Canvas();
  m_penColor = PenColor(kind);
  m_penDashed = kind == 4;
  // An outline that never leaves its first corner leaves no mark (free slots are all zero).
  if (canvas.isNull() || (startX == endX && startY == endY)) return;
  // Width 0 is Qt's one-pixel cosmetic pen; the fifth corner repeats the first to close the
  // outline.
  QPainter painter(&canvas);
  QPen pen(m_penColor);
  pen.setWidth(0);
  pen.setStyle(m_penDashed ? Qt::DashLine : Qt::SolidLine);
  painter.setPen(pen);
  const QPoint corners[] = {
      {startX, startY}, {endX, startY}, {endX, endY}, {startX, endY}, {startX, startY}};
  painter.drawPolyline(corners, 5);
}
