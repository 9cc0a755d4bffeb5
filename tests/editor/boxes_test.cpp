// Box checks, the frame-count question and the selection controls.
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "editor/box_checks.h"
#include "editor_fixture.h"

namespace {

// One row of a box table: the box to type into, the text typed, the one message expected (nullptr
// when the text is accepted) and the text the box must hold afterwards.
struct BoxCase {
  // A pointer to member rather than a widget pointer, so the table can be a constant built before
  // any form exists; each test resolves it against its own form with (*form).*c.box.
  QLineEdit* TForm1::*box;
  const char* typed;
  const char* message;  // nullptr: accepted
  const char* after;    // the box's text afterwards
};

// Boxes checked when the focus leaves them.
const BoxCase kExitCases[] = {
    {&TForm1::edBounceCoeff, "0.5", "Invalid Coefficient of Bounce", "0"},
    {&TForm1::edBounceCoeff, ".5", nullptr, ".5"},
    {&TForm1::edBounceCoeff, ".", nullptr, "."},
    {&TForm1::edBounceCoeff, "2", "Invalid Coefficient of Bounce", "0"},
    {&TForm1::edBounceCoeff, "", "Invalid Coefficient of Bounce", "0"},
    {&TForm1::edFrictionCoeff, "1", nullptr, "1"},
    {&TForm1::edFrictionCoeff, "1.0", "Invalid Coefficient of Friction", "0"},
    {&TForm1::edLifeTime, "-2", "Invalid Lifetime", "-1"},
    {&TForm1::edLifeTime, "-1", nullptr, "-1"},
    {&TForm1::edLifeTime, "-", nullptr, "-"},
    {&TForm1::edLifeTime, "250", nullptr, "250"},
    {&TForm1::edLifeTime, "2a", "Invalid Lifetime", "-1"},
    {&TForm1::edLifeTime, "", "Invalid Lifetime", "-1"},
    {&TForm1::edNormal, "360", "Invalid Normal Angle In Degrees", "0"},
    {&TForm1::edNormal, "359", nullptr, "359"},
    {&TForm1::edMass, "12x", "Invalid Mass", "0"},
    {&TForm1::edMTI, "", "Invalid Move Time Interval", "0"},
    {&TForm1::edMTI, "4294967296", "Invalid Move Time Interval", "0"},  // beyond 32 bits
    {&TForm1::edFTI, "2147483647", nullptr, "2147483647"},
    {&TForm1::edStartFrameNum, "1", "Invalid Frame Start Number", "0"},  // one frame: 0 only
    {&TForm1::edObjID, "-3", "Invalid Object ID Number", "0"},
    {&TForm1::edProjectileAngle, "360", "Invalid Angle In Degrees", "0"},
    {&TForm1::edProjectileKnockBack, "100", nullptr, "100"},
    {&TForm1::edProjectileKnockBack, "101", "Invalid Projectile KnockBack", "0"},
    {&TForm1::edStr, "", nullptr, ""},
    {&TForm1::edStr, "-1", "Invalid Strength", "0"},
    {&TForm1::edSpeed, "9 ", "Invalid Speed", "0"},
    {&TForm1::edDefense, "", nullptr, ""},
    {&TForm1::edKnockBackStrike, "150", "Invalid Strike Knock Back", "0"},
    {&TForm1::edKnockBackStrike, ".5", nullptr, ".5"},
    {&TForm1::edAtkAngle, "400", "Invalid Angle In Degrees", "0"},
    {&TForm1::edKnockBack, "", "Invalid Knock Back Constant", "0"},
    {&TForm1::edRawDamage, "x", "Invalid Raw Damage", "0"},
    {&TForm1::edEnergyCost, "-5", "Invalid Energy Cost", "0"},
    {&TForm1::edKnockBackAngle, "359", nullptr, "359"},
};

// Boxes checked at every edit.
const BoxCase kChangeCases[] = {
    {&TForm1::edNumFrames, "", "Invalid Number of Frames", "1"},
    {&TForm1::edNumFrames, "0", "Invalid Number of Frames", "1"},
    {&TForm1::edNumFrames, "7", nullptr, "7"},
    {&TForm1::edFrameX, "0", "Invalid Frame X", "1"},
    {&TForm1::edFrameY, "a", "Invalid Frame Y", "1"},
    {&TForm1::edFrameY, "64", nullptr, "64"},
    {&TForm1::edStartX, "-4", "Invalid Start X", "0"},
    {&TForm1::edEndY, "-1", "Invalid End Y", "0"},
};

// Checks one table row against what the prompts recorded: exactly one message and the right one
// when the row expects a refusal, no message when it expects acceptance, and in both cases the
// box's final text, so a refused entry must also have been reset.
void ExpectCase(const ScriptedPrompts& prompts, QLineEdit* box, const BoxCase& c) {
  // Several rows share a box, so the typed text is what tells a failing row apart.
  SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
  if (c.message) {
    // ASSERT rather than EXPECT: with no message recorded, the next line would index an empty
    // vector.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0], c.message);
  } else {
    EXPECT_TRUE(prompts.messages.empty());
  }
  EXPECT_EQ(box->text().toStdString(), c.after);
}

}  // namespace

// Each row types its text and then leaves the box with the default Tab reason, because these boxes
// are checked only when the focus leaves them. The messages are cleared first so a row sees only
// its own.
TEST_F(EditorTest, BoxesLeftWithTheirEntriesShowTheirMessagesAndResetTexts) {
  for (const BoxCase& c : kExitCases) {
    prompts.messages.clear();
    QLineEdit* box = (*form).*c.box;
    Type(box, c.typed);
    Leave(box);
    ExpectCase(prompts, box, c);
  }
}

// Unlike the exit cases, no focus change is sent: setText alone must trigger the check and the
// reset, e.g. "0" in edNumFrames gives "Invalid Number of Frames" and the text "1".
TEST_F(EditorTest, BoxesCheckedAtEveryEditShowTheirMessagesAndResetTexts) {
  for (const BoxCase& c : kChangeCases) {
    prompts.messages.clear();
    QLineEdit* box = (*form).*c.box;
    Type(box, c.typed);
    ExpectCase(prompts, box, c);
  }
}

// "999" is out of range for the normal angle, yet losing the focus to a popup or to another window
// must not count as leaving. Only the later mouse focus change reports it, once.
TEST_F(EditorTest, AMenuOrMessageBoxTakingTheFocusIsNotLeavingTheBox) {
  Type(form->edNormal, "999");
  Leave(form->edNormal, Qt::PopupFocusReason);
  Leave(form->edNormal, Qt::ActiveWindowFocusReason);
  EXPECT_TRUE(prompts.messages.empty());
  Leave(form->edNormal, Qt::MouseFocusReason);
  EXPECT_EQ(prompts.messages, std::vector<std::string>{"Invalid Normal Angle In Degrees"});
}

// Typing five digits into a box limited to four keeps "1234", while setText with six characters is
// kept whole. The limit is on keystrokes, not on values the program loads.
TEST_F(EditorTest, LengthLimitsApplyToTypingNotToTextTheProgramSets) {
  QLineEdit* box = form->edMTI;  // four characters
  box->clear();
  for (const char* key : {"1", "2", "3", "4", "5"}) {
    // Every press carries Qt::Key_1 as its key code; what the box inserts is the event's text, so
    // the five presses type 1 to 5.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, key);
    QApplication::sendEvent(box, &press);
  }
  EXPECT_EQ(box->text().toStdString(), "1234");
  box->setText("123456");
  EXPECT_EQ(box->text().toStdString(), "123456");

  // Text fields hold Latin-1 bytes: a character outside it cannot be typed.
  form->edName->clear();
  // U+00E9 lies inside Latin-1 and is kept. U+20AC has no Latin-1 byte and is dropped, so the name
  // ends up as the single é.
  for (const QString& key : {QString::fromLatin1("\xE9"), QString(QChar(0x20AC))}) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, key);
    QApplication::sendEvent(form->edName, &press);
  }
  EXPECT_EQ(form->edName->text(), QString::fromLatin1("\xE9"));

  // The long texts hold 8191 bytes of typing; a longer text set by the program stays whole.
  form->edBio->setPlainText(QString(8191, 'a'));
  // The bio already holds 8191 characters, so this extra keystroke is refused and the length stays
  // 8191.
  QKeyEvent typed(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
  QApplication::sendEvent(form->edBio, &typed);
  EXPECT_EQ(form->edBio->toPlainText().size(), 8191);
  // 9000 characters set by the program stay whole, past the 8191 limit on typing.
  form->edEndStory->setPlainText(QString(9000, 'a'));
  EXPECT_EQ(form->edEndStory->toPlainText().size(), 9000);
}

TEST_F(EditorTest, AttackBoxesStoreIntoTheSelectedAttackOnly) {
  // No normal attack is selected at start: nothing is stored.
  Type(form->edKnockBackStrike, ".5");
  // With no normal attack chosen in the combo box, leaving the box stores nothing, and every
  // attack's knockBack stays 0.
  Leave(form->edKnockBackStrike);
  for (const NormalAttack& attack : form->g_playerData.normalAttacks)
    EXPECT_EQ(attack.knockBack, 0.0f);

  // The change handler is called directly after setting the index, so the boxes now refer to
  // normal attack 2.
  form->comboNormalAtks->setCurrentIndex(2);
  form->comboNormalAtksChange();
  Type(form->edKnockBackStrike, ".5");
  Leave(form->edKnockBackStrike);
  Type(form->edAtkAngle, "45");
  Leave(form->edAtkAngle);
  EXPECT_EQ(form->g_playerData.normalAttacks[2].knockBack, 0.5f);
  EXPECT_EQ(form->g_playerData.normalAttacks[2].angle, 45.0f);

  // Attack type 1 is stored into the selected attack and disables the strike knock-back box.
  form->comboAtkType->setCurrentIndex(1);
  form->comboAtkTypeChange();
  EXPECT_EQ(form->g_playerData.normalAttacks[2].type, 1);
  EXPECT_FALSE(form->edKnockBackStrike->isEnabled());

  // Only the index is set here, without calling comboSpAtksChange, yet the two values land in
  // specialAttacks[4]. Storing follows the combo box's current index.
  form->comboSpAtks->setCurrentIndex(4);  // Best
  Type(form->edRawDamage, "30");
  Leave(form->edRawDamage);
  Type(form->edEnergyCost, "12");
  Leave(form->edEnergyCost);
  EXPECT_EQ(form->g_playerData.specialAttacks[4].rawDamage, 30);
  EXPECT_EQ(form->g_playerData.specialAttacks[4].energyCost, 12);
  // Switching to special attack 0 through its handler shows that attack's own raw damage, 0: slot
  // 4's values did not leak into it.
  form->comboSpAtks->setCurrentIndex(0);
  form->comboSpAtksChange();
  EXPECT_EQ(form->edRawDamage->text().toStdString(), "0");
  EXPECT_TRUE(prompts.messages.empty());
}

// Enter records the count the box had when it got the focus, so that a No answer can put it back.
TEST_F(EditorTest, FrameCountQuestionYesMakesFreshTablesAndNoRestoresTheCount) {
  Enter(form->edNumFrames);
  Type(form->edNumFrames, "5");
  prompts.answers.push_back(true);
  Leave(form->edNumFrames);
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_EQ(prompts.questions[0],
            "Changing number of frames invalidates all frame and collision data. Proceed?");
  // Five frames are numbered 0 to 4, so the frame scroll bar's maximum is 4.
  EXPECT_EQ(form->scrollFrames->maximum(), 4);
  EXPECT_EQ(form->g_frameTimes.size(), 5u);
  EXPECT_EQ(form->g_rectTable.NumFrames(), 5);
  EXPECT_EQ(form->g_rectTable.NumRects(), 1);  // the slot count 0 counts as 1
  EXPECT_EQ(form->g_usedRectCounts.size(), 5u);
  EXPECT_EQ(form->lblCollisionMax->text().toStdString(), "0");

  // No: the count it had when it got the focus comes back, and the tables stay.
  Enter(form->edNumFrames);
  // The box got the focus holding 5; typing 9 and answering No restores "5", and the 5-entry
  // tables stay as they were.
  Type(form->edNumFrames, "9");
  prompts.answers.push_back(false);
  Leave(form->edNumFrames);
  EXPECT_EQ(form->edNumFrames->text().toStdString(), "5");
  EXPECT_EQ(form->g_frameTimes.size(), 5u);
  EXPECT_EQ(form->scrollFrames->maximum(), 4);

  // Leaving without a change asks again.
  Leave(form->edNumFrames);
  // Three questions in all: the Yes, the No, and this leave with the text unchanged, which still
  // asks.
  EXPECT_EQ(prompts.questions.size(), 3u);
}

// CommitFrames(3) gives frames 0 to 2. Each frame keeps its own two intervals, and moving the
// scroll bar reloads the boxes from the selected frame.
TEST_F(EditorTest, FrameIntervalsFollowTheFrameScrollBar) {
  CommitFrames(3);
  form->scrollFrames->setValue(1);
  Type(form->edMTI, "40");
  Leave(form->edMTI);
  Type(form->edFTI, "120");
  Leave(form->edFTI);
  EXPECT_EQ(form->g_frameTimes[1].moveTimeInterval, 40);
  EXPECT_EQ(form->g_frameTimes[1].frameTimeInterval, 120);
  // Frame 2 was never edited, so its frame interval shows 0. Going back to frame 1 shows the
  // stored 120.
  form->scrollFrames->setValue(2);
  EXPECT_EQ(form->lblFrameNumber->text().toStdString(), "2");
  EXPECT_EQ(form->edFTI->text().toStdString(), "0");
  form->scrollFrames->setValue(1);
  EXPECT_EQ(form->edFTI->text().toStdString(), "120");

  // Frame 0 still holds the default timing, so copying it resets every frame to FrameTiming{} and
  // wipes frame 1's 40 and 120. Both intervals are copied, not only the frame interval.
  form->Setallframetimeintervalstothefirst1Click();
  for (const FrameTiming& timing : form->g_frameTimes) EXPECT_EQ(timing, FrameTiming{});
  form->scrollFrames->setValue(0);
  // "75" is typed into frame 0's box without leaving it, and the next click still spreads 75 to
  // every frame.
  Type(form->edFTI, "75");
  form->Setallframetimeintervalstothefirst1Click();
  for (const FrameTiming& timing : form->g_frameTimes) EXPECT_EQ(timing.frameTimeInterval, 75);
}

// Before a count is locked, drawing, editing and the frame bar are disabled.
TEST_F(EditorTest, LockCommitsOneFrameCountAndEnablesDrawingAndTheFrameBar) {
  EXPECT_FALSE(form->radioDraw->isEnabled());
  EXPECT_FALSE(form->radioEdit->isEnabled());
  EXPECT_FALSE(form->scrollFrames->isEnabled());
  CommitFrames(4);
  Type(form->edNumFrames, "6");  // typed, never committed
  form->LockNumberofFrames1Click();
  EXPECT_TRUE(form->radioDraw->isEnabled());
  EXPECT_TRUE(form->radioEdit->isEnabled());
  EXPECT_TRUE(form->scrollFrames->isEnabled());
  EXPECT_FALSE(form->edNumFrames->isEnabled());
  // Lock keeps the last committed 4, not the uncommitted "6" still in the box, and resizes
  // nothing.
  EXPECT_EQ(form->edNumFrames->text().toStdString(), "4");
  EXPECT_EQ(form->g_frameTimes.size(), 4u);
  EXPECT_EQ(form->g_rectTable.NumFrames(), 4);
  EXPECT_EQ(form->g_usedRectCounts.size(), 4u);
  // The only question is the one CommitFrames answered.
  EXPECT_TRUE(prompts.questions.size() == 1u);  // Lock asks nothing
}

TEST_F(EditorTest, SoundFileNamesAreStoredWithoutTheirDirectory) {
  // No sound slot is chosen yet, so the button only reports where the name should go.
  form->Button3Click();
  EXPECT_EQ(prompts.messages,
            std::vector<std::string>{"Please Choose from Sound List Where to Store File Name"});

  // Slot 21's entry in the list is "Taunt During3". The chosen path's directory is dropped and
  // only the file name is stored and shown.
  form->comboSoundList->setCurrentIndex(21);
  Choose("/home/someone/sounds/taunt_laugh.wav");
  form->Button3Click();
  EXPECT_EQ(prompts.filters.back().toStdString(), "Sounds (*.wav)");
  EXPECT_EQ(form->g_spriteData.soundFiles[21].view(), "taunt_laugh.wav");
  EXPECT_EQ(form->edSoundFileName->text().toStdString(), "taunt_laugh.wav");
  EXPECT_EQ(form->comboSoundList->currentText().toStdString(), "Taunt During3");

  // Typing into the box stores at every edit; choosing a slot shows its name.
  form->comboSoundList->setCurrentIndex(0);
  form->comboSoundListChange();
  EXPECT_EQ(form->edSoundFileName->text().toStdString(), "");
  // Typing into the name box stores into the slot selected just above (slot 0) at each edit, with
  // no focus change needed.
  Type(form->edSoundFileName, "stand.wav");
  EXPECT_EQ(form->g_spriteData.soundFiles[0].view(), "stand.wav");
  // Backslashes also count as separators here, so a Windows-style path reduces to "hit.wav".
  EXPECT_EQ(StripDirectory("C:\\game\\sfx\\hit.wav"), "hit.wav");
  // A 300-character name with no directory is cut to 255 characters.
  EXPECT_EQ(StripDirectory(std::string(300, 'a')).size(), 255u);
}

// Kinds 3, 12 and 28 are added in that order. In this test's combo box kind 3 is named "Grenade"
// and kind 28 "Blizzard".
TEST_F(EditorTest, DeletingTheSecondOfThreeProjectilesKeepsTheOthersInOrder) {
  for (int kind : {3, 12, 28}) {
    form->comboProjectiles->setCurrentIndex(kind);
    form->Button4Click();
  }
  form->listProjectiles->setCurrentRow(1);
  // The Delete key on the list removes row 1, kind 12. The remaining two keep their order in the
  // list and in g_projectileList.
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(form->listProjectiles, &del);
  EXPECT_EQ(form->g_projectileList, (std::vector<int32_t>{3, 28}));
  ASSERT_EQ(form->listProjectiles->count(), 2);
  EXPECT_EQ(form->listProjectiles->item(0)->text().toStdString(), "Grenade");
  EXPECT_EQ(form->listProjectiles->item(1)->text().toStdString(), "Blizzard");
  // The combo box keeps the last kind added, 28.
  EXPECT_EQ(form->comboProjectiles->currentIndex(), 28);

  // With nothing selected in the combo box, Add adds nothing.
  form->comboProjectiles->setCurrentIndex(-1);
  // Index -1 means no entry is selected, and the Add button then leaves the list at two.
  form->Button4Click();
  EXPECT_EQ(form->g_projectileList.size(), 2u);
}

// ReadWhole reads a leading number and ignores the rest ("12abc" gives 12). It skips leading
// spaces, gives 0 for an empty text and saturates at INT64_MAX on overflow.
TEST(BoxChecks, NumbersAreReadLikeTheCLibraryOnSixtyFourBits) {
  EXPECT_EQ(ReadWhole("12abc"), 12);
  EXPECT_EQ(ReadWhole("  -7"), -7);
  EXPECT_EQ(ReadWhole(""), 0);
  EXPECT_EQ(ReadWhole("99999999999999999999999"), INT64_MAX);
  // 4294967296 is 2^32. It fits in 64 bits but ToInt32 clamps it to INT32_MAX, which is why the
  // same text is refused in edMTI.
  EXPECT_EQ(ToInt32(ReadWhole("4294967296")), INT32_MAX);
  EXPECT_EQ(ReadDecimal("."), 0.0);
  EXPECT_EQ(ReadDecimal(".25"), 0.25);
  // Coefficients are written without a leading zero, so 0.25 becomes ".25". Whole values have no
  // decimal point: 1.0 becomes "1" and 0.0 becomes "0".
  EXPECT_EQ(CoefficientText(0.25f), ".25");
  EXPECT_EQ(CoefficientText(0.5f), ".5");
  EXPECT_EQ(CoefficientText(1.0f), "1");
  EXPECT_EQ(CoefficientText(0.0f), "0");
  EXPECT_EQ(CoefficientText(0.1f), ".1");
}
