// Opening and saving object, sprite, player and collision data files from the editor's form.
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <algorithm>
#include <iterator>
#include <string_view>

#include "editor/form_text.h"
#include "editor/sprite_editor.h"

namespace {

const char* const kCollisionFilter = "Collision Data Files (*.cdf)";
const char* const kObjectOpenFilter =
    "Object Data File (*.odf);;Sprite Data File (*.sdf);;Player Data File (*.pdf)";
const char* const kObjectSaveFilter =
    "Object Data Files (*.odf);;Sprite Data Files (*.sdf);;Player Data File (*.pdf)";
const char* const kObjectExtensions[] = {".odf", ".sdf", ".pdf"};
const char* const kObjectTags[] = {"ODF", "SDF", "PDF"};

// The 1-based save filter of a file kind's tag; the object filter for anything else.
int FilterOfKind(std::string_view tag) {
  for (int i = 0; i < 3; ++i)
    if (tag == kObjectTags[i]) return i + 1;
  return 1;
}

}  // namespace

void TForm1::ObjOpenClick() {
  const auto choice = m_prompts->ChooseOpenFile(kObjectOpenFilter);
  if (!choice) return;
  g_odfFile.Load(QFile::encodeName(choice->path).toStdString());
  FillFormFromObjectFile();
}

void TForm1::FillFormFromObjectFile() {
  const int32_t fileFrames = g_odfFile.GetNumFrames();
  TakeFileFrameCount(fileFrames);
  const FrameTiming* frameTimes = g_odfFile.GetFrameTimes();
  const std::size_t frames =
      std::min(static_cast<std::size_t>(std::max(fileFrames, 0)), g_frameTimes.size());
  for (std::size_t i = 0; frameTimes && i < frames; ++i) g_frameTimes[i] = frameTimes[i];
  EnableFrameTools();

  // Each box shows its field as the file holds it, also a value the box's check would refuse;
  // the frame scroll bar can only go to a frame there is.
  g_objectHeader = *g_odfFile.GetObjectHeader();
  g_spriteData = *g_odfFile.GetSpriteData();
  g_playerData = *g_odfFile.GetPlayerData();
  scrollFrames->setValue(std::clamp(g_objectHeader.startFrame, 0, scrollFrames->maximum()));
  scrollFramesChange();
  for (const auto& [box, field] : WholeFieldBoxes()) ShowRecordValue(box, Number(*field), *field);
  for (const auto& [box, field] : DecimalFieldBoxes())
    ShowRecordValue(box, QString::fromStdString(CoefficientText(*field)), *field);
  comboSoundList->setCurrentIndex(0);
  comboSoundListChange();
  ShowText(edName, g_playerData.name);
  ShowText(edStyle, g_playerData.style);
  ShowText(edBio, g_playerData.bio);
  ShowText(edEndStory, g_playerData.endStory);
  // A food the list has no item for selects none and is shown by its number; a save keeps it
  // until an item is chosen.
  ShowKind(comboFood, g_playerData.favoriteFood);

  listProjectiles->clear();
  g_projectileList.clear();
  const int32_t* projectiles = g_odfFile.GetProjectiles();
  for (int32_t i = 0; projectiles && i < g_playerData.numProjectiles; ++i) {
    const int32_t kind = projectiles[i];
    if (kind >= 0 && kind < comboProjectiles->count()) comboProjectiles->setCurrentIndex(kind);
    AddProjectileToList(kind);
  }
  comboNormalAtksChange();
  comboSpAtksChange();
  comboProjectiles->setCurrentIndex(0);
}

// The boxes that show a whole number or a decimal of a working record, one list for opening and
// saving.
std::vector<std::pair<QLineEdit*, int32_t*>> TForm1::WholeFieldBoxes() {
  return {{edStartFrameNum, &g_objectHeader.startFrame},
          {edObjID, &g_objectHeader.objectId},
          {edFrameX, &g_objectHeader.frameWidth},
          {edFrameY, &g_objectHeader.frameHeight},
          {edLifeTime, &g_spriteData.lifeTime},
          {edMass, &g_spriteData.mass},
          {edNormal, &g_spriteData.normal},
          {edProjectileDamage, &g_spriteData.projectileDamage},
          {edProjectileAngle, &g_spriteData.projectileAngle},
          {edStr, &g_playerData.strength},
          {edSpeed, &g_playerData.speed},
          {edDefense, &g_playerData.defense}};
}

std::vector<std::pair<QLineEdit*, float*>> TForm1::DecimalFieldBoxes() {
  return {{edBounceCoeff, &g_spriteData.bounceCoeff},
          {edFrictionCoeff, &g_spriteData.frictionCoeff},
          {edProjectileKnockBack, &g_spriteData.projectileKnockBack}};
}

int32_t TForm1::SavedWhole(const QLineEdit* box, int32_t recordValue) const {
  return Edited(box) ? BoxWhole(box) : ShownOr(box, recordValue);
}

float TForm1::SavedDecimal(const QLineEdit* box, float recordValue) const {
  return Edited(box) ? static_cast<float>(ReadDecimal(BoxBytes(box))) : ShownOr(box, recordValue);
}

// An edited text is cut to what its field holds and ended with a zero; the bytes behind that end
// stay as the file had them, so an edit changes only what the user changed.
std::string TForm1::SavedTextBytes(const QWidget* box, std::string fieldBytes) const {
  const std::size_t size = fieldBytes.size();
  std::string bytes = ShownOr(box, fieldBytes);
  if (bytes.size() != size) bytes = std::move(fieldBytes);
  if (!Edited(box)) return bytes;
  std::string text = EditedText(box, bytes.c_str());
  text.resize(std::min(text.size(), size - 1));
  bytes.replace(0, text.size(), text);
  bytes[text.size()] = '\0';
  return bytes;
}

std::string TForm1::EditedText(const QWidget* box, std::string_view fieldText) const {
  if (const auto* line = qobject_cast<const QLineEdit*>(box)) return BoxBytes(line);
  const auto* plain = qobject_cast<const QPlainTextEdit*>(box);
  if (!plain) return {};
  const auto shown = m_shown.find(box);
  return EditedLongText(fieldText, shown == m_shown.end() ? QString() : shown->second.text,
                        LongBoxText(plain));
}

void TForm1::ObjSaveClick() {
  // The box being left and the two interval boxes run their checks, so the current
  // frame's intervals are stored.
  if (QWidget* focused = focusWidget(); focused && focused != edMTI && focused != edFTI)
    LeaveBox(focused);
  edMTIExit();
  edFTIExit();
  ++m_suppressFocusChecks;
  edFTI->setFocus(Qt::OtherFocusReason);
  --m_suppressFocusChecks;

  // The dialog starts on the kind the form holds (the file last opened or saved), and a name
  // typed with the extension of a kind is saved as that kind: a save never silently drops the
  // sprite or player records of what was opened.
  const auto choice = m_prompts->ChooseSaveFile(kObjectSaveFilter, FilterOfKind(g_odfFile.GetTag()));
  if (!choice) return;
  const int filter = choice->filterIndex >= 1 && choice->filterIndex <= 3 ? choice->filterIndex : 1;
  QString name = choice->path;
  const QString typed = name.right(4).toLower();
  if (std::find(std::begin(kObjectExtensions), std::end(kObjectExtensions), typed) == std::end(kObjectExtensions))
    name += kObjectExtensions[filter - 1];
  const std::string tag = name.right(3).toUpper().toStdString();

  for (const auto& [box, field] : WholeFieldBoxes()) *field = SavedWhole(box, *field);
  for (const auto& [box, field] : DecimalFieldBoxes()) *field = SavedDecimal(box, *field);
  SaveText(g_playerData.name, edName);
  SaveText(g_playerData.style, edStyle);
  SaveText(g_playerData.bio, edBio);
  SaveText(g_playerData.endStory, edEndStory);
  if (comboFood->currentIndex() >= 0) g_playerData.favoriteFood = comboFood->currentIndex();
  g_playerData.numProjectiles = static_cast<int32_t>(g_projectileList.size());

  // A file of no frames is saved without the one frame the form worked on, unless it was used.
  const bool noFrames = !Edited(edNumFrames) && BoxWhole(edNumFrames) == 0 &&
                        g_frameTimes == std::vector<FrameTiming>(1);
  g_odfFile.Save(QFile::encodeName(name).toStdString(), tag,
                 noFrames ? 0 : static_cast<int32_t>(g_frameTimes.size()), g_frameTimes, g_objectHeader,
                 &g_spriteData, &g_playerData, g_projectileList);
}

void TForm1::OpenCollisionClick() {
  const auto choice = m_prompts->ChooseOpenFile(kCollisionFilter);
  if (!choice) return;
  g_cdfFile.Load(QFile::encodeName(choice->path).toStdString());
  // A file of more frames than the form would lose its last ones: the form takes the file's
  // frame count, by the same question as the Number of Frames box. Answered No, the file is not
  // taken and the form keeps its table, so no save writes the file short.
  if (g_cdfFile.GetNumFrames() > g_rectTable.NumFrames()) {
    SetBoxText(edNumFrames, Number(g_cdfFile.GetNumFrames()));
    edNumFramesExit();
    if (g_cdfFile.GetNumFrames() > g_rectTable.NumFrames()) {
      m_prompts->Message(QString("The collision file has %1 frames and the form %2: it was not opened. Its frames "
                                 "are kept only when Number of Frames is %1.")
                             .arg(g_cdfFile.GetNumFrames())
                             .arg(g_rectTable.NumFrames()));
      return;
    }
  }
  // A file of fewer frames is saved with the form's: that is said first, and declined the form
  // keeps its table.
  if (g_cdfFile.GetNumFrames() < g_rectTable.NumFrames()) {
    const QString slotsLost = g_cdfFile.GetNumFrames() == 0 && g_cdfFile.GetNumRects() != 0
                                  ? QString(", and none of its %1 slots").arg(g_cdfFile.GetNumRects())
                                  : QString();
    if (!m_prompts->AskYesNo(QString("The collision file has %1 frames and the form %2: a save writes %2 frames%3. "
                                     "Open it?")
                                 .arg(g_cdfFile.GetNumFrames())
                                 .arg(g_rectTable.NumFrames())
                                 .arg(slotsLost)))
      return;
  }
  // Rows the file lacks are free. A file without frames holds no rectangles: its slot count
  // stands on no bytes and is not taken, so no table is sized by it.
  const int32_t slotCount = g_cdfFile.GetNumFrames() > 0 ? g_cdfFile.GetNumRects() : 0;
  CollisionTable table = CFileioCDF::AllocateTable(g_rectTable.NumFrames(), slotCount);
  CFileioCDF::CopyTable(g_cdfFile.GetRects(), table,
                        std::min(g_cdfFile.GetNumFrames(), table.NumFrames()), slotCount);
  g_rectTable = std::move(table);
  SetSlotCount(slotCount);
  if (slotCount == 0) scrollColRects->setMaximum(0);
  RecountUsedRects();
  ShowSlot(std::min(scrollColRects->value(), std::max(slotCount - 1, 0)));
  EnableFrameTools();
}

void TForm1::CollisionSaveClick() {
  const auto choice = m_prompts->ChooseSaveFile(kCollisionFilter, 1);
  if (!choice) return;
  QString name = choice->path;
  if (name.right(4).toLower() != ".cdf") name += ".cdf";
  // The table's own frame count and at most its slots: nothing past the table is written.
  g_cdfFile.Save(QFile::encodeName(name).toStdString(), g_rectTable.NumFrames(),
                 std::clamp(SlotCount(), 0, g_rectTable.NumRects()), g_rectTable);
}
