// Opening and saving object, sprite, player and collision data files.
#include <QDir>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "editor_fixture.h"
#include "fixtures/broken_files.h"
#include "fixtures/watchdog.h"

namespace {

// Returns the first four bytes, or an empty string when the file is shorter, so a short or missing
// file compares unequal instead of being read past its end.
std::string Tag(const std::vector<uint8_t>& bytes) {
  return bytes.size() < 4 ? std::string() : std::string(bytes.begin(), bytes.begin() + 4);
}

}  // namespace

// From a fresh form, Save As writes 32 bytes for an object file, 19008 for a sprite file and 35720
// for a player file. The filter index chooses the kind.
TEST_F(EditorTest, SaveAsFromAFreshFormWritesEachKindsExactSize) {
  struct Case {
    int filter;
    const char* name;
    const char* written;
    std::size_t size;
    const char* tag;
  };
  // The last two rows show that a typed extension of a known kind wins over the filter: "x.pdf"
  // under filter 1 still writes a 35720-byte player file. "LOUD.SDF" in capitals is recognised and
  // keeps its name.
  const Case cases[] = {
      {1, "plain", "plain.odf", 32, "ODF"},        {2, "moving", "moving.sdf", 19008, "SDF"},
      {3, "fighter", "fighter.pdf", 35720, "PDF"}, {1, "x.pdf", "x.pdf", 35720, "PDF"},
      {2, "LOUD.SDF", "LOUD.SDF", 19008, "SDF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Choose(Path(c.name), c.filter);
    form->ObjSaveClick();
    const std::vector<uint8_t> bytes = ReadBytes(Path(c.written));
    EXPECT_EQ(bytes.size(), c.size);
    // std::string(c.tag, 4) includes the terminating zero, so all four tag bytes are compared,
    // e.g. 'O','D','F',0.
    EXPECT_EQ(Tag(bytes), std::string(c.tag, 4));
  }
  EXPECT_EQ(prompts.filters.front().toStdString(),
            "Object Data Files (*.odf);;Sprite Data Files (*.sdf);;Player Data File (*.pdf)");
  EXPECT_TRUE(prompts.errors.empty());
  EXPECT_TRUE(prompts.messages.empty());

  // The bytes of the fresh object file: one zero frame, header 0, 0, height 100, width 100.
  std::vector<uint8_t> expected = {'O', 'D', 'F', 0};
  // 4 tag bytes plus 7 words of 4 bytes come to 32, the size checked above for plain.odf.
  const auto words = Words({1, 0, 0, 0, 0, 100, 100});
  expected.insert(expected.end(), words.begin(), words.end());
  EXPECT_EQ(ReadBytes(Path("plain.odf")), expected);
}

TEST_F(EditorTest, SavingConvertsWhatTheChecksAcceptedWithoutFailing) {
  // Texts the exit checks accept but that are not full numbers: "" for strength, "." and ".25" for
  // coefficients, "-" for lifetime.
  Type(form->edStr, "");
  Leave(form->edStr);
  Type(form->edBounceCoeff, ".");
  Leave(form->edBounceCoeff);
  Type(form->edFrictionCoeff, ".25");
  Leave(form->edFrictionCoeff);
  Type(form->edLifeTime, "-");
  Leave(form->edLifeTime);
  // No extension is typed, so filter 3 adds ".pdf" and the file is read back as f.pdf.
  Choose(Path("f"), 3);
  form->ObjSaveClick();
  ASSERT_TRUE(prompts.errors.empty());
  CFileioODF saved;
  saved.Load(Path("f.pdf"));
  // The partial texts are saved as 0, 0.0, 0.25 and 0 without any error.
  EXPECT_EQ(saved.GetPlayerData()->strength, 0);
  EXPECT_EQ(saved.GetSpriteData()->bounceCoeff, 0.0f);
  EXPECT_EQ(saved.GetSpriteData()->frictionCoeff, 0.25f);
  EXPECT_EQ(saved.GetSpriteData()->lifeTime, 0);
}

TEST_F(EditorTest, SaveRunsTheCheckOfTheBoxBeingLeftAndStoresTheIntervals) {
  // Neither box is left, so only Save can store the values; the file shows it ran the check for
  // the box and stored both intervals into frame 0.
  Type(form->edMTI, "33");
  Type(form->edFTI, "66");
  Choose(Path("timed"), 1);
  form->ObjSaveClick();
  CFileioODF saved;
  saved.Load(Path("timed.odf"));
  ASSERT_EQ(saved.GetNumFrames(), 1);
  EXPECT_EQ(saved.GetFrameTimes()[0].moveTimeInterval, 33);
  EXPECT_EQ(saved.GetFrameTimes()[0].frameTimeInterval, 66);

  // A cancelled dialog writes nothing.
  form->ObjSaveClick();
  // The second Save has no scripted choice, so the dialog is cancelled. It was still shown, which
  // makes two filters, and nothing is written.
  EXPECT_EQ(prompts.filters.size(), 2u);
}

TEST_F(EditorTest, APlayerFileRoundTripsThroughTheForm) {
  CommitFrames(3);
  form->LockNumberofFrames1Click();
  form->scrollFrames->setValue(2);
  Type(form->edFTI, "150");
  Leave(form->edFTI);
  Type(form->edStartFrameNum, "2");
  Leave(form->edStartFrameNum);
  Type(form->edObjID, "104");
  Type(form->edFrameX, "64");
  Type(form->edFrameY, "96");
  Type(form->edLifeTime, "-1");
  Type(form->edMass, "80");
  Type(form->edNormal, "90");
  Type(form->edBounceCoeff, ".25");
  Type(form->edFrictionCoeff, "1");
  Type(form->edProjectileDamage, "7");
  Type(form->edProjectileKnockBack, ".5");
  Type(form->edProjectileAngle, "45");
  form->comboSoundList->setCurrentIndex(0);
  Type(form->edSoundFileName, "stand.wav");
  form->comboSoundList->setCurrentIndex(73);
  Type(form->edSoundFileName, "best_exit.wav");
  Type(form->edName, QString::fromLatin1("Kadrel \xE9"));
  Type(form->edStyle, "Brawler");
  form->edBio->setPlainText("Line one\nLine two");
  form->edEndStory->setPlainText("The end.");
  Type(form->edStr, "8");
  Type(form->edSpeed, "6");
  Type(form->edDefense, "5");
  form->comboFood->setCurrentIndex(12);
  // The duplicate 5 is kept: the list stores the four kinds as added.
  for (int kind : {0, 5, 5, 28}) {
    form->comboProjectiles->setCurrentIndex(kind);
    form->Button4Click();
  }
  form->comboNormalAtks->setCurrentIndex(6);
  Type(form->edKnockBackStrike, ".75");
  Leave(form->edKnockBackStrike);
  form->comboSpAtks->setCurrentIndex(5);
  Type(form->edKnockBack, "40");
  Leave(form->edKnockBack);
  Choose(Path("kadrel"), 3);
  form->ObjSaveClick();
  ASSERT_TRUE(prompts.errors.empty());
  ASSERT_TRUE(prompts.messages.empty());
  const std::vector<uint8_t> first = ReadBytes(Path("kadrel.pdf"));
  // 35712 + 8 × 3 + 4 × 4 = 35752: a fixed part, 8 bytes for each of the 3 frame timings and 4
  // bytes for each of the 4 projectiles. The fresh single-frame file above has 35712 + 8 = 35720
  // bytes.
  ASSERT_EQ(first.size(), 35712u + 8 * 3 + 4 * 4);

  ScriptedPrompts otherPrompts;
  TForm1 other(&otherPrompts);
  otherPrompts.choices.push_back(FileChoice{QString::fromStdString(Path("kadrel.pdf")), 3});
  other.ObjOpenClick();
  ASSERT_TRUE(otherPrompts.errors.empty());
  // The form opening the file is fresh, and one question is asked, answered Yes by default.
  EXPECT_EQ(otherPrompts.questions.size(), 1u);
  EXPECT_EQ(other.edNumFrames->text().toStdString(), "3");
  EXPECT_EQ(other.scrollFrames->value(), 2);
  EXPECT_EQ(other.edStartFrameNum->text().toStdString(), "2");
  EXPECT_EQ(other.edFTI->text().toStdString(), "150");
  EXPECT_EQ(other.edObjID->text().toStdString(), "104");
  EXPECT_EQ(other.edFrameX->text().toStdString(), "64");
  EXPECT_EQ(other.edFrameY->text().toStdString(), "96");
  EXPECT_EQ(other.edLifeTime->text().toStdString(), "-1");
  EXPECT_EQ(other.edBounceCoeff->text().toStdString(), ".25");
  EXPECT_EQ(other.edFrictionCoeff->text().toStdString(), "1");
  EXPECT_EQ(other.edProjectileKnockBack->text().toStdString(), ".5");
  EXPECT_EQ(other.edSoundFileName->text().toStdString(), "stand.wav");
  EXPECT_EQ(other.edName->text(), QString::fromLatin1("Kadrel \xE9"));
  EXPECT_EQ(other.edBio->toPlainText().toStdString(), "Line one\nLine two");
  EXPECT_EQ(other.comboFood->currentIndex(), 12);
  EXPECT_EQ(other.g_projectileList, (std::vector<int32_t>{0, 5, 5, 28}));
  EXPECT_EQ(other.listProjectiles->count(), 4);
  EXPECT_EQ(other.comboProjectiles->currentIndex(), 0);
  EXPECT_EQ(other.edKnockBack->text().toStdString(), "0");  // Special 1 is shown
  EXPECT_TRUE(other.radioDraw->isEnabled());

  // Saving again without a change gives the same bytes.
  otherPrompts.choices.push_back(FileChoice{QString::fromStdString(Path("again.pdf")), 3});
  // Saving the reopened form again must reproduce every byte, which checks that the open lost
  // nothing the save writes.
  other.ObjSaveClick();
  EXPECT_EQ(ReadBytes(Path("again.pdf")), first);
  EXPECT_TRUE(otherPrompts.messages.empty());
}

// A plain Save As of what was opened never drops its sprite or player records: the dialog starts
// on the opened kind, and a typed extension of a known kind is kept whatever filter is selected.
TEST_F(EditorTest, SaveAsKeepsTheKindThatWasOpened) {
  std::vector<FrameTiming> frames(2);
  ObjectHeader header;
  header.objectId = 104;
  header.frameWidth = 64;
  header.frameHeight = 96;
  SpriteData sprite;
  sprite.lifeTime = 900;
  PlayerData player;
  player.name.Set("Kadrel");
  player.strength = 7;
  player.numProjectiles = 1;
  CFileioODF writer;
  const std::vector<int32_t> projectiles = {3};
  writer.Save(Path("Kadrel.pdf"), "PDF", 2, frames, header, &sprite, &player, projectiles);
  writer.Save(Path("Shot.sdf"), "SDF", 2, frames, header, &sprite, nullptr, {});
  const std::vector<uint8_t> kadrel = ReadBytes(Path("Kadrel.pdf"));

  // No save dialog has run before this point.
  EXPECT_EQ(prompts.saveStartFilters.size(), 0u);
  Choose(Path("fresh"));
  form->ObjSaveClick();  // nothing opened yet: the object filter
  Choose(Path("Kadrel.pdf"));
  form->ObjOpenClick();
  Choose(Path("KadrelCopy.pdf"), 1);  // typed with the player extension, object filter selected
  form->ObjSaveClick();
  Choose(Path("KadrelAgain"), 3);
  form->ObjSaveClick();
  Choose(Path("Shot.sdf"));
  form->ObjOpenClick();
  Choose(Path("ShotCopy"), 2);
  form->ObjSaveClick();
  ASSERT_TRUE(prompts.errors.empty());
  // A fresh form starts the dialog on filter 1. After the player file is opened both saves start
  // on 3, and after the sprite file is opened the save starts on 2.
  EXPECT_EQ(prompts.saveStartFilters, (std::vector<int>{1, 3, 3, 2}));
  EXPECT_EQ(ReadBytes(Path("KadrelCopy.pdf")), kadrel);
  // The typed ".pdf" is kept as is: no object extension is added behind it.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("KadrelCopy.pdf.odf"))));
  // With no extension typed, filter 3 adds ".pdf", and the bytes still match the opened player
  // file.
  EXPECT_EQ(ReadBytes(Path("KadrelAgain.pdf")), kadrel);
  EXPECT_EQ(ReadBytes(Path("ShotCopy.sdf")), ReadBytes(Path("Shot.sdf")));
}

// The open takes the file's frame count whatever the answer: No only keeps the rectangles the
// form holds, so a save after it writes what the file held.
TEST_F(EditorTest, ObjectOpenAnsweredNoTakesTheFilesFramesAndKeepsTheFormsRectangles) {
  // The first field holds the frame interval and the second the move interval, so frame 35 gets a
  // frame interval of 135 and a move interval of 360.
  std::vector<FrameTiming> frames(36);
  for (int i = 0; i < 36; ++i)
    frames[static_cast<std::size_t>(i)] = FrameTiming{100 + i, 10 * (i + 1)};
  ObjectHeader header;
  header.startFrame = 35;
  header.objectId = 101;
  header.frameWidth = 32;
  header.frameHeight = 48;
  SpriteData sprite;
  sprite.lifeTime = -1;
  PlayerData player;
  player.name.Set("Commando");
  player.numProjectiles = 2;
  const std::vector<int32_t> projectiles = {2, 3};
  CFileioODF writer;
  writer.Save(Path("Commando.pdf"), "PDF", 36, frames, header, &sprite, &player, projectiles);

  // A fresh form, as the editor starts: No, then Save As under the kind opened.
  Choose(Path("Commando.pdf"));
  // Answering No to the frame-count question still lets the file's 36 frames in.
  prompts.answers.push_back(false);
  form->ObjOpen->trigger();
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_EQ(form->edNumFrames->text().toStdString(), "36");
  // 36 frames give scroll positions 0 to 35. The shown frame interval of 135 is frame 35's, the
  // file's start frame.
  EXPECT_EQ(form->scrollFrames->maximum(), 35);
  EXPECT_EQ(form->edStartFrameNum->text().toStdString(), "35");
  EXPECT_EQ(form->edFTI->text().toStdString(), "135");
  Choose(Path("Copy.pdf"), 3);
  form->ObjSave->trigger();
  ASSERT_TRUE(prompts.errors.empty());
  EXPECT_EQ(ReadBytes(Path("Copy.pdf")), ReadBytes(Path("Commando.pdf")));

  // Rectangles opened first: No keeps them, Yes clears them; both take the file's frames.
  CollisionTable table = CFileioCDF::AllocateTable(2, 2);
  // The endX of 3 marks this rectangle, so the loop can tell whether the open kept it or cleared
  // it.
  table[1][0] = CollisionRect{1, 2, 3, 4, 0};
  CFileioCDF(FileioProgram::Editor).Save(Path("two.cdf"), 2, 2, table);
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    CommitFrames(2);
    Choose(Path("two.cdf"));
    form->OpenCollision->trigger();
    // Frame 1 has its one rectangle in use before the object file is opened over it.
    ASSERT_EQ(form->g_usedRectCounts, (std::vector<int32_t>{0, 1}));
    Choose(Path("Commando.pdf"));
    prompts.answers.push_back(yes);
    form->ObjOpen->trigger();
    EXPECT_EQ(form->edNumFrames->text().toStdString(), "36");
    EXPECT_EQ(form->g_frameTimes.size(), 36u);
    EXPECT_EQ(form->g_frameTimes[35].moveTimeInterval, 360);
    ASSERT_EQ(form->g_rectTable.NumFrames(), 36);
    EXPECT_EQ(form->g_usedRectCounts.size(), 36u);
    // With No the rectangle survives the growth to 36 frames; with Yes it is cleared to endX 0 and
    // frame 1 counts no rectangles.
    EXPECT_EQ(form->g_rectTable[1][0].endX, yes ? 0 : 3);
    EXPECT_EQ(form->g_usedRectCounts[1], yes ? 0 : 1);
    Choose(Path("Again.pdf"), 3);
    form->ObjSave->trigger();
    // In both cases the saved object file equals the original.
    EXPECT_EQ(ReadBytes(Path("Again.pdf")), ReadBytes(Path("Commando.pdf")));
  }
}

// The first open has no scripted choice, so it is cancelled, and neither the ID nor any question
// changes.
TEST_F(EditorTest, ACancelledOrFailedObjectOpenChangesNothing) {
  Type(form->edObjID, "12");
  form->ObjOpen->trigger();  // cancelled
  EXPECT_EQ(form->edObjID->text().toStdString(), "12");
  EXPECT_TRUE(prompts.questions.empty());
  // The open dialog says "File" in each filter where the save dialog says "Files", and the two
  // strings are checked separately.
  EXPECT_EQ(prompts.filters.back().toStdString(),
            "Object Data File (*.odf);;Sprite Data File (*.sdf);;Player Data File (*.pdf)");

  Choose(Path("missing.odf"));
  form->ObjOpen->trigger();
  EXPECT_EQ(prompts.errors, std::vector<std::string>{"(CFileioODF::Load) File Not Found"});
  EXPECT_EQ(form->edObjID->text().toStdString(), "12");

  QFile bad(QString::fromStdString(Path("bad.odf")));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // "ODFX" fails the tag check, so the load is refused as invalid rather than as missing.
  bad.write("ODFX and more", 13);
  bad.close();
  Choose(Path("bad.odf"));
  form->ObjOpen->trigger();
  EXPECT_EQ(prompts.errors.back(), "(CFileioODF::Load) Invalid Object Data File");
  EXPECT_TRUE(prompts.questions.empty());
}

// Food 40 and projectile kind 99 have no entry in the form's lists. They are stored unchanged and
// shown by their numbers.
TEST_F(EditorTest, OutOfRangeValuesFromAFileAreShownSafely) {
  std::vector<FrameTiming> frames(1);
  ObjectHeader header;
  SpriteData sprite;
  PlayerData player;
  player.favoriteFood = 40;
  player.numProjectiles = 2;
  const std::vector<int32_t> projectiles = {3, 99};
  CFileioODF writer;
  writer.Save(Path("odd.pdf"), "PDF", 1, frames, header, &sprite, &player, projectiles);
  Choose(Path("odd.pdf"));
  form->ObjOpenClick();
  ASSERT_TRUE(prompts.errors.empty());
  // Shown by their numbers and kept as they are.
  EXPECT_EQ(form->comboFood->currentIndex(), -1);
  EXPECT_EQ(form->comboFood->placeholderText().toStdString(), "40 (unknown)");
  EXPECT_EQ(form->g_projectileList, (std::vector<int32_t>{3, 99}));
  ASSERT_EQ(form->listProjectiles->count(), 2);
  EXPECT_EQ(form->listProjectiles->item(1)->text().toStdString(), "99 (unknown)");
}

TEST_F(EditorTest, ACollisionFileRoundTripsAndCountsItsUsedSlots) {
  CollisionTable table = CFileioCDF::AllocateTable(2, 3);
  table[0][0] = CollisionRect{1, 2, 3, 4, 0};
  table[0][1] = CollisionRect{5, 6, 7, 8, 1};
  table[1][0] = CollisionRect{9, 9, 19, 19, 4};
  table[1][2] = CollisionRect{7, 7, 0, 5, 2};  // free, but with fields the file keeps
  CFileioCDF writer(FileioProgram::Editor);
  writer.Save(Path("in.cdf"), 2, 3, table);

  CommitFrames(2);
  Choose(Path("in.cdf"));
  form->OpenCollisionClick();
  ASSERT_TRUE(prompts.errors.empty());
  // The label shows the file's 3 slots per frame, and the slot scroll bar spans 0 to 2.
  EXPECT_EQ(form->lblCollisionMax->text().toStdString(), "3");
  EXPECT_EQ(form->scrollColRects->maximum(), 2);
  // Frame 0 counts its two rectangles and frame 1 only slot 0: the slot 2 entry counts as free.
  EXPECT_EQ(form->g_usedRectCounts, (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(form->edEndX->text().toStdString(), "3");  // slot 0 of frame 0 is shown

  Choose(Path("out"));
  form->CollisionSaveClick();
  // The saved copy is byte for byte the same, including the free slot's fields.
  EXPECT_EQ(ReadBytes(Path("out.cdf")), ReadBytes(Path("in.cdf")));
  EXPECT_EQ(prompts.filters.back().toStdString(), "Collision Data Files (*.cdf)");
}

TEST_F(EditorTest, ACollisionFileOpenedAloneKeepsAllItsFrames) {
  // 37 frames of 3 slots, each frame with rectangles of its own, as a fighter's file has.
  CollisionTable table = CFileioCDF::AllocateTable(37, 3);
  for (int32_t f = 0; f < 37; ++f) {
    table[f][0] = CollisionRect{f, 1, f + 20, 90, 0};
    // Frames 0, 3, …, 36 get a second rectangle, so the last frame counts 2.
    if (f % 3 == 0) table[f][1] = CollisionRect{40, 10, 60 + f, 30, 1};
  }
  CFileioCDF(FileioProgram::Editor).Save(Path("Kadrel.cdf"), 37, 3, table);

  Choose(Path("Kadrel.cdf"));
  form->OpenCollision->trigger();
  ASSERT_TRUE(prompts.errors.empty());
  // No answer is scripted, so AskYesNo returns Yes and the form takes the file's 37 frames.
  EXPECT_EQ(prompts.questions.size(), 1u);  // the frame count question, answered Yes
  EXPECT_EQ(form->edNumFrames->text().toStdString(), "37");
  EXPECT_EQ(form->scrollFrames->maximum(), 36);
  EXPECT_EQ(form->g_usedRectCounts[36], 2);
  Choose(Path("copy.cdf"));
  form->CollisionSave->trigger();
  EXPECT_EQ(ReadBytes(Path("copy.cdf")), ReadBytes(Path("Kadrel.cdf")));
  // A 12-byte tag-and-counts header plus 37 frames × 3 slots × 20 bytes gives 2232 bytes.
  EXPECT_EQ(ReadBytes(Path("copy.cdf")).size(), 12u + 37 * 3 * 20);

  // Answered No, the form keeps its frames and its table, and says why the file was not taken.
  CommitFrames(2);
  // The rectangle is placed directly in the table so that it can be seen to survive the refused
  // open.
  form->g_rectTable[1][0] = CollisionRect{1, 2, 3, 4, 0};
  Choose(Path("Kadrel.cdf"));
  prompts.answers.push_back(false);
  form->OpenCollision->trigger();
  // With No, the open is abandoned and explained in a message instead of an error. The form keeps
  // its 2 frames and the marked rectangle.
  EXPECT_EQ(prompts.messages.back(),
            "The collision file has 37 frames and the form 2: it was not opened. Its frames are kept only when "
            "Number of Frames is 37.");
  EXPECT_EQ(form->edNumFrames->text().toStdString(), "2");
  EXPECT_EQ(form->g_rectTable.NumFrames(), 2);
  EXPECT_EQ(form->g_rectTable[1][0].endX, 3);
}

TEST_F(EditorTest, ACollisionFileOfFewerFramesFillsTheFormsFirstFrames) {
  CollisionTable table = CFileioCDF::AllocateTable(1, 2);
  table[0][0] = CollisionRect{1, 2, 3, 4, 0};
  CFileioCDF writer(FileioProgram::Editor);
  writer.Save(Path("one.cdf"), 1, 2, table);

  CommitFrames(3);
  const std::size_t questions = prompts.questions.size();
  Choose(Path("one.cdf"));
  form->OpenCollisionClick();  // asked whether a save may write 3 frames: Yes
  ASSERT_EQ(prompts.questions.size(), questions + 1);
  EXPECT_EQ(prompts.questions.back(),
            "The collision file has 1 frames and the form 3: a save writes 3 frames. Open it?");
  EXPECT_EQ(form->g_rectTable.NumFrames(), 3);
  // The file's one frame fills frame 0, and frames 1 and 2 stay empty.
  EXPECT_EQ(form->g_usedRectCounts, (std::vector<int32_t>{1, 0, 0}));
  Choose(Path("three.cdf"));
  form->CollisionSaveClick();
  // The save writes the form's frames: 12 + 20 × 3 frames × 2 slots = 132 bytes.
  EXPECT_EQ(ReadBytes(Path("three.cdf")).size(), 12u + 20 * 3 * 2);
}

TEST_F(EditorTest, ACancelledOrFailedCollisionOpenChangesNothing) {
  form->OpenCollision->trigger();
  Choose(Path("missing.cdf"));
  form->OpenCollision->trigger();
  EXPECT_EQ(prompts.errors, std::vector<std::string>{"(CFileioCDF::Load) File Not Found"});
  QFile bad(QString::fromStdString(Path("bad.cdf")));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // The tag "CDX" followed by counts of 1 and 1, twelve bytes in all; the wrong tag makes it
  // invalid.
  bad.write("CDX\0\1\0\0\0\1\0\0\0", 12);
  bad.close();
  Choose(Path("bad.cdf"));
  form->OpenCollision->trigger();
  EXPECT_EQ(prompts.errors.back(), "(CFileioCDF::Load) Invalid CDF");
  EXPECT_EQ(form->lblCollisionMax->text().toStdString(), "0");
  // The failed open left the form's starting table, whose 0 slot count counts as 1.
  EXPECT_EQ(form->g_rectTable.NumRects(), 1);
}

TEST_F(EditorTest, ASaveThatCannotWriteIsReported) {
  // The box says why below the first line.
  const std::string noFolder = "\nNo file can be made in " + Path("no/such/folder/") + ": No such file or directory";
  Choose(Path("no/such/folder/x"), 1);
  form->ObjSave->trigger();
  // The object save reports "Error Saving File" and the collision save "File Not Found", each with
  // the same second line naming the folder.
  EXPECT_EQ(prompts.errors, std::vector<std::string>{"(CFileioODF::Save) Error Saving File" + noFolder});
  Choose(Path("no/such/folder/x"));
  form->CollisionSave->trigger();
  EXPECT_EQ(prompts.errors.back(), "(CFileioCDF::Save) File Not Found" + noFolder);

  // A name that is not ASCII shows as typed.
  Choose(Path("r\xC3\xB6/x"), 1);
  // The path holds UTF-8 bytes for "rö", and the error shows them unchanged.
  form->ObjSave->trigger();
  EXPECT_EQ(prompts.errors.back(), "(CFileioODF::Save) Error Saving File\nNo file can be made in " +
                                       Path("r\xC3\xB6/") + ": No such file or directory");
  // The entry is removed so that the count at the end is 4: two missing-folder errors and two pipe
  // errors.
  prompts.errors.pop_back();

  // A pipe under the chosen name is refused at once, never waited on.
  const std::string notRegular = "\nNot a regular file: a folder, pipe or device";
  // FIFOs stand under the exact names the saves will choose.
  fixtures::MakeBroken(Path("pipe.odf"), fixtures::Broken::Fifo);
  fixtures::MakeBroken(Path("pipe.cdf"), fixtures::Broken::Fifo);
  // The watchdog covers both saves onto the pipes, which must fail at once with the
  // not-a-regular-file line.
  const fixtures::Watchdog watchdog("saving onto a pipe", std::chrono::seconds(30));
  Choose(Path("pipe.odf"), 1);
  form->ObjSave->trigger();
  EXPECT_EQ(prompts.errors.back(), "(CFileioODF::Save) Error Saving File" + notRegular);
  Choose(Path("pipe.cdf"));
  form->CollisionSave->trigger();
  EXPECT_EQ(prompts.errors.back(), "(CFileioCDF::Save) File Not Found" + notRegular);
  EXPECT_EQ(prompts.errors.size(), 4u);
}

// A '\\' typed in a name is a character of it, not a folder separator: Save As makes the file of
// that name beside a folder "back" and leaves back/slash.* alone; Open and Load read the typed name.
TEST_F(EditorTest, ABackslashTypedInANameStaysInTheName) {
  ASSERT_TRUE(QDir(dir.path()).mkdir("back"));
  const std::vector<uint8_t> other = {'o', 't', 'h', 'e', 'r'};
  // Decoy files with the content "other" are placed where a save that treated '\\' as a separator
  // would write.
  for (const char* name : {"back/slash.pdf", "back/slash.cdf"}) {
    QFile file(QString::fromStdString(Path(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("other", 5);
  }
  Type(form->edObjID, "7");
  Choose(Path("back\\slash.pdf"), 3);
  form->ObjSaveClick();
  Choose(Path("back\\slash.cdf"));
  form->CollisionSaveClick();
  ASSERT_TRUE(prompts.errors.empty()) << prompts.errors.front();
  // A 35720-byte player file is written under the name containing the backslash, and the decoys
  // are left untouched.
  EXPECT_EQ(ReadBytes(Path("back\\slash.pdf")).size(), 35720u);
  EXPECT_EQ(Tag(ReadBytes(Path("back\\slash.cdf"))), std::string("CDF", 4));
  EXPECT_EQ(ReadBytes(Path("back/slash.pdf")), other);
  EXPECT_EQ(ReadBytes(Path("back/slash.cdf")), other);

  // The ID is changed to 1 so that the reopened file must bring back its stored 7.
  Type(form->edObjID, "1");
  Choose(Path("back\\slash.pdf"));
  form->ObjOpenClick();
  Choose(Path("back\\slash.cdf"));
  form->OpenCollisionClick();
  EXPECT_TRUE(prompts.errors.empty()) << prompts.errors.front();
  EXPECT_EQ(form->edObjID->text().toStdString(), "7");

  QImage sheet(24, 16, QImage::Format_RGB32);
  sheet.fill(Qt::red);
  ASSERT_TRUE(sheet.save(QString::fromStdString(Path("back\\slash.bmp")), "BMP"));
  LoadSheet(Path("back\\slash.bmp"));
  EXPECT_TRUE(prompts.errors.empty()) << prompts.errors.front();
  // The 24-pixel-wide sheet sets the frame X box to 24.
  EXPECT_EQ(form->edFrameX->text().toStdString(), "24");
}

TEST_F(EditorTest, ObjectAndSpriteFilesRoundTripThroughTheForm) {
  CommitFrames(2);
  form->scrollFrames->setValue(1);
  Type(form->edMTI, "16");
  Leave(form->edMTI);
  Type(form->edObjID, "71");
  Type(form->edFrameX, "32");
  Type(form->edFrameY, "64");
  Type(form->edMass, "3");
  Type(form->edBounceCoeff, ".5");
  Type(form->edLifeTime, "900");
  form->comboSoundList->setCurrentIndex(10);
  Type(form->edSoundFileName, "parry.wav");
  for (const auto& [filter, name] : {std::pair{1, "tile.odf"}, std::pair{2, "rock.sdf"}}) {
    SCOPED_TRACE(name);
    Choose(Path(name), filter);
    form->ObjSaveClick();
    const std::vector<uint8_t> first = ReadBytes(Path(name));
    ASSERT_FALSE(first.empty());

    ScriptedPrompts otherPrompts;
    TForm1 other(&otherPrompts);
    otherPrompts.choices.push_back(FileChoice{QString::fromStdString(Path(name)), filter});
    other.ObjOpenClick();
    EXPECT_EQ(other.edObjID->text().toStdString(), "71");
    EXPECT_EQ(other.g_frameTimes[1].moveTimeInterval, 16);
    const std::string again = std::string("again_") + name;
    otherPrompts.choices.push_back(FileChoice{QString::fromStdString(Path(again.c_str())), filter});
    other.ObjSaveClick();
    EXPECT_EQ(ReadBytes(Path(again.c_str())), first);
    // Only the sprite kind is checked for the bounce coefficient and sound slot 10 after
    // reopening.
    if (filter == 2) {
      EXPECT_EQ(other.edBounceCoeff->text().toStdString(), ".5");
      EXPECT_EQ(other.g_spriteData.soundFiles[10].view(), "parry.wav");
    }
  }
}
