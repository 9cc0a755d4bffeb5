// Opening and saving object, sprite, player and collision data files from the editor's form.
#include <QComboBox>
#include <QFile>
#include <QListWidget>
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
constexpr int kNoFood = 17;  // the last item of the food list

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

  g_objectHeader = *g_odfFile.GetObjectHeader();
  const int startFrame = std::clamp(g_objectHeader.startFrame, 0, scrollFrames->maximum());
  scrollFrames->setValue(startFrame);
  scrollFramesChange();
  SetBoxText(edStartFrameNum, Number(startFrame));
  SetBoxText(edObjID, Number(g_objectHeader.objectId));
  SetBoxText(edFrameX, Number(g_objectHeader.frameWidth));
  SetBoxText(edFrameY, Number(g_objectHeader.frameHeight));

  g_spriteData = *g_odfFile.GetSpriteData();
  SetBoxText(edLifeTime, Number(g_spriteData.lifeTime));
  SetBoxText(edMass, Number(g_spriteData.mass));
  SetBoxText(edNormal, Number(g_spriteData.normal));
  SetBoxText(edBounceCoeff, QString::fromStdString(CoefficientText(g_spriteData.bounceCoeff)));
  SetBoxText(edFrictionCoeff, QString::fromStdString(CoefficientText(g_spriteData.frictionCoeff)));
  comboSoundList->setCurrentIndex(0);
  comboSoundListChange();
  SetBoxText(edProjectileDamage, Number(g_spriteData.projectileDamage));
  SetBoxText(edProjectileAngle, Number(g_spriteData.projectileAngle));
  SetBoxText(edProjectileKnockBack,
             QString::fromStdString(CoefficientText(g_spriteData.projectileKnockBack)));

  g_playerData = *g_odfFile.GetPlayerData();
  SetBoxText(edName, FromLatin1Bytes(std::string(g_playerData.name.view())));
  SetBoxText(edStyle, FromLatin1Bytes(std::string(g_playerData.style.view())));
  SetBoxText(edBio, FromLatin1Bytes(std::string(g_playerData.bio.view())));
  SetBoxText(edEndStory, FromLatin1Bytes(std::string(g_playerData.endStory.view())));
  SetBoxText(edStr, Number(g_playerData.strength));
  SetBoxText(edSpeed, Number(g_playerData.speed));
  SetBoxText(edDefense, Number(g_playerData.defense));
  const int food = g_playerData.favoriteFood;
  comboFood->setCurrentIndex(food >= 0 && food <= kNoFood ? food : kNoFood);

  listProjectiles->clear();
  g_projectileList.clear();
  const int32_t* projectiles = g_odfFile.GetProjectiles();
  for (int32_t i = 0; projectiles && i < g_playerData.numProjectiles; ++i) {
    const int32_t kind = projectiles[i];
    comboProjectiles->setCurrentIndex(kind >= 0 && kind < comboProjectiles->count() ? kind : -1);
    Button4Click();
  }
  comboNormalAtksChange();
  comboSpAtksChange();
  comboProjectiles->setCurrentIndex(0);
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

  g_objectHeader.startFrame = BoxWhole(edStartFrameNum);
  g_objectHeader.objectId = BoxWhole(edObjID);
  g_objectHeader.frameWidth = BoxWhole(edFrameX);
  g_objectHeader.frameHeight = BoxWhole(edFrameY);

  g_spriteData.lifeTime = BoxWhole(edLifeTime);
  g_spriteData.mass = BoxWhole(edMass);
  g_spriteData.normal = BoxWhole(edNormal);
  g_spriteData.projectileDamage = BoxWhole(edProjectileDamage);
  g_spriteData.projectileAngle = BoxWhole(edProjectileAngle);
  g_spriteData.bounceCoeff = static_cast<float>(ReadDecimal(BoxBytes(edBounceCoeff)));
  g_spriteData.frictionCoeff = static_cast<float>(ReadDecimal(BoxBytes(edFrictionCoeff)));
  g_spriteData.projectileKnockBack =
      static_cast<float>(ReadDecimal(BoxBytes(edProjectileKnockBack)));

  g_playerData.name.Set(BoxBytes(edName).substr(0, 63));
  g_playerData.style.Set(BoxBytes(edStyle).substr(0, 63));
  g_playerData.bio.Set(LongText(edBio, 8191));
  g_playerData.endStory.Set(LongText(edEndStory, 8191));
  g_playerData.strength = BoxWhole(edStr);
  g_playerData.speed = BoxWhole(edSpeed);
  g_playerData.defense = BoxWhole(edDefense);
  g_playerData.favoriteFood = std::max(comboFood->currentIndex(), 0);
  g_playerData.numProjectiles = static_cast<int32_t>(g_projectileList.size());

  g_odfFile.Save(QFile::encodeName(name).toStdString(), tag,
                 static_cast<int32_t>(g_frameTimes.size()), g_frameTimes, g_objectHeader,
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
