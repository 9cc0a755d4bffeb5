// Values the form cannot show as they are (kinds it has no name for, numbers its boxes refuse,
// floats and texts its boxes would read back differently) are written back as the file held them
// unless the user edits that field; an edit is checked and saved as any other.
#include <QDirIterator>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTextCursor>
#include <QtTest/QTest>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "editor_fixture.h"

namespace {

// The records of one object file, in the form WriteObject passes them to CFileioODF::Save. Each
// test starts from PlainFighter and changes single fields of a copy.
struct ObjectRecords {
  std::vector<FrameTiming> frames;
  ObjectHeader header;
  SpriteData sprite;
  PlayerData player;
  std::vector<int32_t> projectiles;
};

// A fighter as the data set holds them: every value one the form shows as it is.
ObjectRecords PlainFighter() {
  // Three frames: frames[1] is the start frame that the open shows, as OddFighter notes. So a
  // start frame of 3 or more lies past the frames.
  ObjectRecords r;
  r.frames = {{100, 10}, {120, 20}, {140, 30}};
  r.header = ObjectHeader{1, 104, 96, 64};
  r.sprite.lifeTime = 900;
  r.sprite.mass = 80;
  r.sprite.bounceCoeff = 0.25f;
  r.sprite.frictionCoeff = 1.0f;
  r.sprite.normal = 90;
  // Only slots 0 and 73 get names. The other sound slots keep what a default SpriteData holds, so
  // the slot list needs at least 74 entries.
  r.sprite.soundFiles[0].Set("stand.wav");
  r.sprite.soundFiles[73].Set("best_exit.wav");
  r.sprite.projectileDamage = 7;
  r.sprite.projectileKnockBack = 0.5f;
  r.sprite.projectileAngle = 45;
  r.player.name.Set("Commando");
  r.player.style.Set("Soldier");
  r.player.bio.Set("Line one\nLine two");
  r.player.endStory.Set("The end.");
  r.player.strength = 8;
  r.player.speed = 6;
  r.player.defense = 5;
  r.player.favoriteFood = 12;
  // The aggregate order is type, angle, knockBack. The attack edits below confirm it: they read
  // back 7, 45.5 and -0 from NormalAttack{7, 45.5f, -0.0f}.
  r.player.normalAttacks[2] = NormalAttack{Slash, 30.0f, 0.75f};
  // The first member is the angle and the last is the energy cost. The energy cost edit turns
  // {400, -1, -1, -1} into {400, -1, -1, 20}.
  r.player.specialAttacks[1] = SpecialAttack{45, 40, 12, 20};
  // Kind 3 is the one the form names Grenade. UnknownValuesAreShownForWhatTheyAre checks this at
  // row 1 of the list.
  r.projectiles = {2, 3, 4, 5};
  return r;
}

// The records arrive by value, so setting numProjectiles here never changes the caller's copy. The
// count and the list written can never disagree. The frame count given to Save is the vector's
// size, which may be 0.
void WriteObject(const std::string& path, const char* tag, ObjectRecords r) {
  // For example, {2, 3, 29, 4, 5} writes numProjectiles 5 next to those five kinds.
  r.player.numProjectiles = static_cast<int32_t>(r.projectiles.size());
  CFileioODF().Save(path, tag, static_cast<int32_t>(r.frames.size()), r.frames, r.header, &r.sprite,
                    &r.player, r.projectiles);
}

// Fills a text field's bytes as a file may hold them: past its first zero, or without one.
template <std::size_t N>
void SetBytes(fileio::FixedText<N>& text, const std::string& bytes) {
  // Zero-filling first means the bytes past a short text are all zero, rather than what the field
  // held before.
  text.bytes.fill('\0');
  // At most N bytes are copied, so a text of exactly N bytes leaves no zero at all. Zeros inside
  // the std::string are copied too. For example, "a.wav\0junk" of 10 bytes gives "a.wav", a zero,
  // "junk", then zeros to the end.
  std::memcpy(text.bytes.data(), bytes.data(), std::min(bytes.size(), N));
}

// bit_cast keeps all 32 bits, so a NaN's payload and sign reach the file exactly as chosen.
// Arithmetic could not promise that.
float FloatOfBits(uint32_t bits) { return std::bit_cast<float>(bits); }

// what names the case in the trace. tag is both the tag Save writes and, lower-cased, the file's
// extension. make changes a PlainFighter's records into the odd file.
struct OddValue {
  const char* what;
  const char* tag;
  std::function<void(ObjectRecords&)> make;
};

// Every field the form shows through a control that could not hold the value as it is.
std::vector<OddValue> OddValues() {
  // These floats are captured by copy in the [=] lambdas below. The vector they return outlives
  // this function, so a capture by reference would dangle.
  const float negativeZero = -0.0f;
  const float nan = FloatOfBits(0x7fc12345u);  // a NaN with a payload
  const float negativeNan = FloatOfBits(0xffc00001u);
  const float tiny = FloatOfBits(0x00000001u);  // the smallest subnormal
  const float nearHalf = FloatOfBits(0x3effffffu);
  // Each entry changes one field or one group of like fields, so a failing byte comparison points
  // at a single control. The tags vary so that ODF and SDF files go through the same round trip.
  return {
      {"an unknown projectile kind among known ones", "PDF", [](auto& r) { r.projectiles = {2, 3, 29, 4, 5}; }},
      {"projectile kinds below 0 and far past the list", "PDF",
       [](auto& r) { r.projectiles = {-1, 0, INT_MIN, INT_MAX, 28}; }},
      {"only unknown projectiles", "PDF", [](auto& r) { r.projectiles = {100}; }},
      {"favourite food -1", "PDF", [](auto& r) { r.player.favoriteFood = -1; }},
      {"favourite food 18", "PDF", [](auto& r) { r.player.favoriteFood = 18; }},
      {"favourite food INT_MIN", "PDF", [](auto& r) { r.player.favoriteFood = INT_MIN; }},
      {"start frame past the frames", "PDF", [](auto& r) { r.header.startFrame = 3; }},
      {"start frame far past the frames", "ODF", [](auto& r) { r.header.startFrame = INT_MAX; }},
      {"start frame below 0", "SDF", [](auto& r) { r.header.startFrame = -1; }},
      {"a cell of 0 x 0", "PDF", [](auto& r) { r.header.frameWidth = r.header.frameHeight = 0; }},
      {"a cell of negative width", "ODF", [](auto& r) { r.header.frameWidth = -64; }},
      {"a cell of negative height", "SDF", [](auto& r) { r.header.frameHeight = INT_MIN; }},
      {"no frames", "ODF", [](auto& r) { r.frames.clear(); r.header.startFrame = 0; }},
      {"no frames in a fighter", "PDF", [](auto& r) { r.frames.clear(); }},
      {"a negative frame time in the start frame", "PDF", [](auto& r) { r.frames[1].frameTimeInterval = -5; }},
      {"a negative move time in another frame", "ODF", [](auto& r) { r.frames[2].moveTimeInterval = INT_MIN; }},
      {"a negative object id", "ODF", [](auto& r) { r.header.objectId = -1; }},
      {"a lifetime below -1", "SDF", [](auto& r) { r.sprite.lifeTime = -2; }},
      {"a negative mass", "SDF", [](auto& r) { r.sprite.mass = -1; }},
      {"a normal of 360", "SDF", [](auto& r) { r.sprite.normal = 360; }},
      {"a negative normal", "SDF", [](auto& r) { r.sprite.normal = -90; }},
      {"a bounce of -0", "SDF", [=](auto& r) { r.sprite.bounceCoeff = negativeZero; }},
      {"a bounce that is NaN", "SDF", [=](auto& r) { r.sprite.bounceCoeff = nan; }},
      {"a bounce past 1", "SDF", [](auto& r) { r.sprite.bounceCoeff = 1.5f; }},
      {"a negative subnormal friction", "SDF", [=](auto& r) { r.sprite.frictionCoeff = -tiny; }},
      {"a friction just below a half", "SDF", [=](auto& r) { r.sprite.frictionCoeff = nearHalf; }},
      {"a friction that is a negative NaN", "SDF", [=](auto& r) { r.sprite.frictionCoeff = negativeNan; }},
      {"a projectile knockback past 100", "PDF", [](auto& r) { r.sprite.projectileKnockBack = 1000.5f; }},
      {"a projectile knockback of -0", "SDF", [=](auto& r) { r.sprite.projectileKnockBack = negativeZero; }},
      {"a projectile knockback of infinity", "SDF",
       [](auto& r) { r.sprite.projectileKnockBack = std::numeric_limits<float>::infinity(); }},
      {"a negative projectile damage", "SDF", [](auto& r) { r.sprite.projectileDamage = -1; }},
      {"a projectile angle of 400", "SDF", [](auto& r) { r.sprite.projectileAngle = 400; }},
      {"a sound name with bytes behind its end", "SDF",
       [](auto& r) { SetBytes(r.sprite.soundFiles[0], std::string("a.wav\0junk", 10)); }},
      {"a sound name of 256 bytes", "SDF", [](auto& r) { SetBytes(r.sprite.soundFiles[0], std::string(256, 's')); }},
      {"a sound name with a line break", "SDF", [](auto& r) { r.sprite.soundFiles[0].Set("a\nb.wav"); }},
      {"a later sound slot with bytes behind its end", "SDF",
       [](auto& r) { SetBytes(r.sprite.soundFiles[40], std::string("x.wav\0\x7f", 7)); }},
      {"a name of 64 bytes", "PDF", [](auto& r) { SetBytes(r.player.name, std::string(64, 'N')); }},
      {"a name with bytes behind its end", "PDF",
       [](auto& r) { SetBytes(r.player.name, std::string("Kadrel\0old name", 15)); }},
      {"a name with a line break and a tab", "PDF", [](auto& r) { r.player.name.Set("Ka\ndrel\t"); }},
      {"a style with bytes behind its end", "PDF", [](auto& r) { SetBytes(r.player.style, std::string("S\0t", 3)); }},
      {"a bio of 8192 bytes", "PDF", [](auto& r) { SetBytes(r.player.bio, std::string(8192, 'b')); }},
      {"a bio with CR LF line ends", "PDF", [](auto& r) { r.player.bio.Set("one\r\ntwo\rthree"); }},
      {"a bio with a no-break space and a form feed", "PDF", [](auto& r) { r.player.bio.Set("a\xA0" "b\x0c" "c"); }},
      {"an end story with bytes behind its end", "PDF",
       [](auto& r) { SetBytes(r.player.endStory, std::string("End.\0draft", 10)); }},
      {"negative stats", "PDF", [](auto& r) { r.player.strength = -1; r.player.speed = INT_MIN; r.player.defense = -7; }},
      {"a normal attack of an unknown type", "PDF", [](auto& r) { r.player.normalAttacks[0].type = 2; }},
      {"a normal attack of a negative type", "PDF", [](auto& r) { r.player.normalAttacks[6].type = -1; }},
      {"a normal attack angle with a fraction", "PDF", [](auto& r) { r.player.normalAttacks[1].angle = 45.5f; }},
      {"normal attack angles of -0, NaN and 400", "PDF",
       [=](auto& r) {
         // Attacks 0, 3 and 4 each get a different odd angle. Attacks 1, 2, 5 and 6 keep their
         // plain values, so the combo is also browsed past untouched slots.
         r.player.normalAttacks[0].angle = negativeZero;
         r.player.normalAttacks[3].angle = nan;
         r.player.normalAttacks[4].angle = 400.0f;
       }},
      {"normal attack knockbacks of -0, NaN, 150 and near a half", "PDF",
       [=](auto& r) {
         // Knockbacks on slots 0, 1, 5 and 6 cover the -0, NaN, out-of-range and not-exactly-shown
         // cases in one file.
         r.player.normalAttacks[0].knockBack = negativeZero;
         r.player.normalAttacks[1].knockBack = nan;
         r.player.normalAttacks[5].knockBack = 150.0f;
         r.player.normalAttacks[6].knockBack = nearHalf;
       }},
      {"special attacks out of range", "PDF",
       [](auto& r) {
         // Slot 0 holds out-of-range values. Slot 5 holds INT_MIN in three fields, the lowest each
         // box could be asked to show.
         r.player.specialAttacks[0] = SpecialAttack{400, -1, -2, -3};
         r.player.specialAttacks[5] = SpecialAttack{-1, INT_MIN, INT_MIN, INT_MIN};
       }},
  };
}

}  // namespace

// These helpers drive TForm1 the way a user would. Handlers are called directly after each index
// change, so the form's own reaction to a selection happens before the next step.
class UntouchedValuesTest : public EditorTest {
 protected:
  // What a user does who only looks: every frame, attack and sound slot shown in turn, the focus
  // passing through every box.
  void BrowseEverything(TForm1& f) {
    // The range is inclusive: a scrollbar with maximum 2 visits frames 0, 1 and 2. Leaving the two
    // timing boxes on each frame puts every frame's values through the leave path, not just the
    // start frame's.
    for (int frame = 0; frame <= f.scrollFrames->maximum(); ++frame) {
      f.scrollFrames->setValue(frame);
      Leave(f.edMTI);
      Leave(f.edFTI);
    }
    // Each normal attack slot is selected, and its handler fills the angle and knockback boxes
    // before they are left. Without the handler call, only slot 0's values might be on show.
    for (int i = 0; i < f.comboNormalAtks->count(); ++i) {
      f.comboNormalAtks->setCurrentIndex(i);
      f.comboNormalAtksChange();
      Leave(f.edAtkAngle);
      Leave(f.edKnockBackStrike);
    }
    // The same for the special attacks: all four boxes are left once per slot.
    for (int i = 0; i < f.comboSpAtks->count(); ++i) {
      f.comboSpAtks->setCurrentIndex(i);
      f.comboSpAtksChange();
      for (QLineEdit* box : {f.edKnockBackAngle, f.edKnockBack, f.edRawDamage, f.edEnergyCost}) Leave(box);
    }
    // The sound slots are only selected, not left, so each stored name passes through the name box
    // once.
    for (int i = 0; i < f.comboSoundList->count(); ++i) {
      f.comboSoundList->setCurrentIndex(i);
      f.comboSoundListChange();
    }
    // The boxes that don't depend on a selection are left once each, after all slots have been
    // browsed.
    for (QLineEdit* box : {f.edStartFrameNum, f.edObjID, f.edLifeTime, f.edNormal, f.edMass, f.edBounceCoeff,
                           f.edFrictionCoeff, f.edProjectileKnockBack, f.edProjectileAngle, f.edStr, f.edSpeed,
                           f.edDefense, f.edFrameX, f.edFrameY, f.edName, f.edStyle})
      Leave(box);
  }

  // Choose sets the path the following open or save uses, so it must come before the trigger.
  void Open(const std::string& path) {
    Choose(path);
    form->ObjOpen->trigger();
  }
  void SaveAs(const std::string& path) {
    // The second argument follows the extension: 1 for ".odf", 2 for ".sdf", 3 for anything else,
    // such as ".pdf".
    Choose(path, path.ends_with(".odf") ? 1 : path.ends_with(".sdf") ? 2 : 3);
    form->ObjSave->trigger();
  }
};

// Every odd value must survive an open, a full browse and two saves byte for byte, with no prompt
// beyond the frame-count question.
TEST_F(UntouchedValuesTest, OpenAndSaveWithoutAnEditKeepsEveryByte) {
  for (const OddValue& odd : OddValues()) {
    SCOPED_TRACE(odd.what);
    // For example, the tag "PDF" gives the extension ".pdf", and the input file becomes in.pdf.
    const std::string ext = std::string(".") + QString(odd.tag).toLower().toStdString();
    const std::string in = Path(("in" + ext).c_str());
    ObjectRecords records = PlainFighter();
    odd.make(records);
    WriteObject(in, odd.tag, records);
    // The bytes are read right after Save, so the comparison is against exactly what the file
    // library wrote.
    const std::vector<uint8_t> original = ReadBytes(in);

    // A fresh ScriptedPrompts and TForm1 for each case keeps one case's state or messages from
    // leaking into the next.
    prompts = ScriptedPrompts();
    form = std::make_unique<TForm1>(&prompts);
    Open(in);
    BrowseEverything(*form);
    // The second save comes from the same form after the first. It shows that a save leaves the
    // form's held values as they were.
    SaveAs(Path(("once" + ext).c_str()));
    SaveAs(Path(("twice" + ext).c_str()));
    // gtest streams the message only on failure, so front() is read only when the vector is not
    // empty.
    EXPECT_TRUE(prompts.errors.empty()) << prompts.errors.front();
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front();
    EXPECT_EQ(prompts.questions.size(), 1u);  // the frame count of the open
    EXPECT_EQ(ReadBytes(Path(("once" + ext).c_str())), original);
    EXPECT_EQ(ReadBytes(Path(("twice" + ext).c_str())), original);
  }
}

// Each unknown value must be shown in its own terms, not mapped onto a known entry.
TEST_F(UntouchedValuesTest, UnknownValuesAreShownForWhatTheyAre) {
  ObjectRecords records = PlainFighter();
  records.player.favoriteFood = 18;
  records.projectiles = {2, 3, 29, 4, 5};
  // A start frame of 7 with three frames: the box shows 7, while the scrollbar can only go as far
  // as index 2.
  records.header.startFrame = 7;
  records.player.normalAttacks[0].type = 7;
  WriteObject(Path("odd.pdf"), "PDF", records);
  Open(Path("odd.pdf"));
  // Attack slot 0 is selected and its handler called, so the type combo shows slot 0's type of 7.
  form->comboNormalAtks->setCurrentIndex(0);
  form->comboNormalAtksChange();
  // An index of -1 leaves no known entry selected, so the placeholder text is what the user sees.
  EXPECT_EQ(form->comboAtkType->currentIndex(), -1);
  EXPECT_EQ(form->comboAtkType->placeholderText().toStdString(), "7 (unknown)");
  EXPECT_EQ(form->comboFood->currentIndex(), -1);
  EXPECT_EQ(form->comboFood->placeholderText().toStdString(), "18 (unknown)");
  ASSERT_EQ(form->listProjectiles->count(), 5);
  // Row 2 holds the 29, in the file's order between 3 and 4. It is not dropped or moved to the
  // end.
  EXPECT_EQ(form->listProjectiles->item(2)->text().toStdString(), "29 (unknown)");
  EXPECT_EQ(form->listProjectiles->item(1)->text().toStdString(), "Grenade");
  EXPECT_EQ(form->edStartFrameNum->text().toStdString(), "7");
  EXPECT_EQ(form->scrollFrames->value(), 2);  // the last frame there is
}

// The file's odd values, then one edit of a field: the edit is checked as ever and saved.
TEST_F(UntouchedValuesTest, AnEditOfAFieldHoldingAnOddValueIsCheckedAndSaved) {
  ObjectRecords odd = PlainFighter();
  // Two zeros and a -1 in the header go with a start frame that lies past the three frames. Each
  // edit below is made on top of these odd values.
  odd.header = ObjectHeader{9, -1, 0, 0};
  // Frame 0's timing is {-5, -6}. The frame time edit below shows the second value, -6, kept as
  // the move time.
  odd.frames[0] = FrameTiming{-5, -6};
  odd.sprite.normal = 400;
  odd.sprite.bounceCoeff = FloatOfBits(0x7fc12345u);
  odd.sprite.projectileKnockBack = -0.0f;
  SetBytes(odd.sprite.soundFiles[0], std::string("a.wav\0junk", 10));
  SetBytes(odd.player.name, std::string("Kadrel\0old", 10));
  odd.player.bio.Set("one\r\ntwo");
  odd.player.strength = -1;
  odd.player.favoriteFood = -1;
  odd.player.normalAttacks[0] = NormalAttack{7, 45.5f, -0.0f};
  odd.player.specialAttacks[0] = SpecialAttack{400, -1, -1, -1};
  odd.projectiles = {2, 3, 29, 4, 5};

  // message is the single message the check must show. A null means the edit must pass without
  // one. expect checks the saved file after the edit.
  struct Edit {
    const char* what;
    std::function<void()> edit;
    const char* message;  // the check's message, or nullptr
    std::function<void(const CFileioODF&)> expect;
  };
  // The lambdas capture f by reference, so each one acts on the form created for the current case.
  TForm1* f = nullptr;  // the form of the case, set below
  // Typing and then leaving the box runs the check on leave. Some edits below call Type without
  // Leave; their expectations still require the save to take the typed value.
  auto type = [&](QLineEdit* TForm1::*box, const char* text) {
    Type(f->*box, text);
    Leave(f->*box);
  };
  // The edits come in pairs: an accepted value, and a refused one with its message. A refused
  // value is saved as 0 in the cases with an expectation, and 1 for the cell height. Typing the
  // file's own value back is accepted even where the check would refuse it.
  const Edit edits[] = {
      {"start frame 1", [&] { type(&TForm1::edStartFrameNum, "1"); }, nullptr,
       [](const CFileioODF& s) { EXPECT_EQ(s.GetObjectHeader()->startFrame, 1); }},
      {"start frame 5 of 3 frames", [&] { type(&TForm1::edStartFrameNum, "5"); }, "Invalid Frame Start Number",
       [](const CFileioODF& s) { EXPECT_EQ(s.GetObjectHeader()->startFrame, 0); }},
      {"start frame 7 typed", [&] {
         // Typing 1 first makes 7 a real change from the file's 9. The check then refuses it, and
         // the start frame is saved as 0.
         type(&TForm1::edStartFrameNum, "1");
         type(&TForm1::edStartFrameNum, "7");
       }, "Invalid Frame Start Number", [](const CFileioODF& s) { EXPECT_EQ(s.GetObjectHeader()->startFrame, 0); }},
      {"object id 12", [&] { type(&TForm1::edObjID, "12"); }, nullptr,
       [](const CFileioODF& s) { EXPECT_EQ(s.GetObjectHeader()->objectId, 12); }},
      {"cell width 32", [&] { Type(f->edFrameX, "32"); }, nullptr,
       [](const CFileioODF& s) { EXPECT_EQ(s.GetObjectHeader()->frameWidth, 32); EXPECT_EQ(s.GetObjectHeader()->frameHeight, 0); }},
      {"cell height typed 00", [&] { Type(f->edFrameY, "5"); Type(f->edFrameY, "00"); }, "Invalid Frame Y",
       [](const CFileioODF& s) { EXPECT_EQ(s.GetObjectHeader()->frameHeight, 1); }},
      {"frame time of frame 0", [&] { f->scrollFrames->setValue(0); type(&TForm1::edFTI, "40"); }, nullptr,
       [](const CFileioODF& s) { EXPECT_EQ(s.GetFrameTimes()[0].frameTimeInterval, 40); EXPECT_EQ(s.GetFrameTimes()[0].moveTimeInterval, -6); }},
      {"normal 90", [&] { type(&TForm1::edNormal, "90"); }, nullptr,
       [](const CFileioODF& s) { EXPECT_EQ(s.GetSpriteData()->normal, 90); }},
      {"normal 500 typed", [&] { type(&TForm1::edNormal, "1"); type(&TForm1::edNormal, "500"); },
       "Invalid Normal Angle In Degrees", [](const CFileioODF& s) { EXPECT_EQ(s.GetSpriteData()->normal, 0); }},
      {"bounce .5", [&] { type(&TForm1::edBounceCoeff, ".5"); }, nullptr,
       [](const CFileioODF& s) { EXPECT_EQ(s.GetSpriteData()->bounceCoeff, 0.5f); }},
      {"projectile knockback 3", [&] { type(&TForm1::edProjectileKnockBack, "3"); }, nullptr,
       [](const CFileioODF& s) { EXPECT_EQ(s.GetSpriteData()->projectileKnockBack, 3.0f); }},
      // An edited text takes the bytes up to its end; those behind it stay as the file had them.
      {"sound of slot 0", [&] { f->comboSoundList->setCurrentIndex(0); Type(f->edSoundFileName, "b.wav"); }, nullptr,
       [](const CFileioODF& s) {
         // Only the bytes up to the new zero change. For example, "b.wav" over "a.wav\0junk"
         // leaves "b.wav\0junk".
         fileio::FixedText<256> expected;
         SetBytes(expected, std::string("b.wav\0junk", 10));
         EXPECT_EQ(s.GetSpriteData()->soundFiles[0], expected);
       }},
      {"name", [&] { Type(f->edName, "Vessik"); }, nullptr,
       [](const CFileioODF& s) {
         fileio::FixedText<64> expected;
         SetBytes(expected, std::string("Vessik\0old", 10));
         EXPECT_EQ(s.GetPlayerData()->name, expected);
       }},
      {"name shortened", [&] { Type(f->edName, "Kad"); }, nullptr,
       [](const CFileioODF& s) {
         // A shorter name leaves the old bytes behind its zero. "Kad" over "Kadrel\0old" gives
         // "Kad\0el\0old".
         fileio::FixedText<64> expected;
         SetBytes(expected, std::string("Kad\0el\0old", 10));
         EXPECT_EQ(s.GetPlayerData()->name, expected);
       }},
      {"bio", [&] { f->edBio->setPlainText("one\ntwo!"); }, nullptr,
       [](const CFileioODF& s) { EXPECT_EQ(s.GetPlayerData()->bio.view(), "one\r\ntwo!"); }},
      {"strength 8", [&] { type(&TForm1::edStr, "8"); }, nullptr,
       [](const CFileioODF& s) { EXPECT_EQ(s.GetPlayerData()->strength, 8); }},
      {"strength -2 typed", [&] { type(&TForm1::edStr, "2"); type(&TForm1::edStr, "-2"); }, "Invalid Strength",
       [](const CFileioODF& s) { EXPECT_EQ(s.GetPlayerData()->strength, 0); }},
      {"strength 2, then the file's -1 typed back", [&] { type(&TForm1::edStr, "2"); type(&TForm1::edStr, "-1"); },
       nullptr, [](const CFileioODF& s) { EXPECT_EQ(s.GetPlayerData()->strength, -1); }},
      {"favourite food Rice", [&] { f->comboFood->setCurrentIndex(2); }, nullptr,
       [](const CFileioODF& s) { EXPECT_EQ(s.GetPlayerData()->favoriteFood, 2); }},
      {"normal attack angle 30", [&] {
         // Selecting slot 0 and running its handler fills the angle box with slot 0's values
         // before typing.
         f->comboNormalAtks->setCurrentIndex(0);
         f->comboNormalAtksChange();
         type(&TForm1::edAtkAngle, "30");
       }, nullptr, [](const CFileioODF& s) {
         EXPECT_EQ(s.GetPlayerData()->normalAttacks[0].angle, 30.0f);
         // Only the angle changes. The unknown type 7 and the -0 knockback, whose sign bit signbit
         // checks, are written back as the file had them.
         EXPECT_EQ(s.GetPlayerData()->normalAttacks[0].type, 7);
         EXPECT_TRUE(std::signbit(s.GetPlayerData()->normalAttacks[0].knockBack));
       }},
      {"normal attack type Strike", [&] {
         f->comboNormalAtks->setCurrentIndex(0);
         f->comboNormalAtksChange();
         f->comboAtkType->setCurrentIndex(0);
         f->comboAtkTypeChange();
       }, nullptr, [](const CFileioODF& s) { EXPECT_EQ(s.GetPlayerData()->normalAttacks[0].type, 0); }},
      {"special energy cost 20", [&] {
         f->comboSpAtks->setCurrentIndex(0);
         f->comboSpAtksChange();
         type(&TForm1::edEnergyCost, "20");
       }, nullptr, [](const CFileioODF& s) {
         EXPECT_EQ(s.GetPlayerData()->specialAttacks[0], (SpecialAttack{400, -1, -1, 20}));
       }},
      {"special energy cost 20, then the file's -1 typed back", [&] {
         f->comboSpAtks->setCurrentIndex(0);
         f->comboSpAtksChange();
         type(&TForm1::edEnergyCost, "20");
         type(&TForm1::edEnergyCost, "-1");
       }, nullptr, [](const CFileioODF& s) {
         EXPECT_EQ(s.GetPlayerData()->specialAttacks[0], (SpecialAttack{400, -1, -1, -1}));
       }},
      {"special angle 500 typed", [&] {
         f->comboSpAtks->setCurrentIndex(0);
         f->comboSpAtksChange();
         type(&TForm1::edKnockBackAngle, "0");
         type(&TForm1::edKnockBackAngle, "500");
       }, "Invalid Angle In Degrees",
       [](const CFileioODF& s) { EXPECT_EQ(s.GetPlayerData()->specialAttacks[0].angle, 0); }},
      {"the known projectile before the unknown one deleted", [&] {
         // Row 1 is the 3 just before the unknown 29. Deleting it leaves {2, 29, 4, 5}, so the
         // unknown kind keeps its place.
         f->listProjectiles->setCurrentRow(1);
         f->listProjectilesKeyDown(Qt::Key_Delete);
       }, nullptr, [](const CFileioODF& s) { EXPECT_EQ(s.GetProjectileList(), (std::vector<int32_t>{2, 29, 4, 5})); }},
      {"the unknown projectile deleted", [&] {
         f->listProjectiles->setCurrentRow(2);
         f->listProjectilesKeyDown(Qt::Key_Delete);
       }, nullptr, [](const CFileioODF& s) { EXPECT_EQ(s.GetProjectileList(), (std::vector<int32_t>{2, 3, 4, 5})); }},
      {"a projectile added", [&] {
         // Combo index 28 adds kind 28 after the whole list, unknown 29 included.
         f->comboProjectiles->setCurrentIndex(28);
         f->Button4Click();
       }, nullptr, [](const CFileioODF& s) { EXPECT_EQ(s.GetProjectileList(), (std::vector<int32_t>{2, 3, 29, 4, 5, 28})); }},
  };
  // The file is written once. Each case opens it in a fresh form and saves to edited.pdf.
  WriteObject(Path("odd.pdf"), "PDF", odd);
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    prompts = ScriptedPrompts();
    form = std::make_unique<TForm1>(&prompts);
    f = form.get();
    Open(Path("odd.pdf"));
    e.edit();
    SaveAs(Path("edited.pdf"));
    // ASSERT stops a case with errors before the comparisons below, which read the saved file.
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors.front();
    if (e.message)
      EXPECT_EQ(prompts.messages, std::vector<std::string>{e.message});
    else
      EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front();
    CFileioODF saved;
    saved.Load(Path("edited.pdf"));
    e.expect(saved);
    // Only the edited field changed: the rest of the file is as it was.
    CFileioODF original;
    original.Load(Path("odd.pdf"));
    // Four bytes are compared, so the zero after "PDF" in the literal is part of the check.
    EXPECT_EQ(std::memcmp(saved.GetTag(), "PDF", 4), 0);
    EXPECT_EQ(saved.GetNumFrames(), original.GetNumFrames());
    // Edits whose names mention projectiles change the list themselves. This comparison is skipped
    // for them, including the projectile knockback edit, whose list is untouched anyway.
    if (std::string(e.what).find("projectile") == std::string::npos)
      EXPECT_EQ(saved.GetProjectileList(), original.GetProjectileList());
    // Every edit except the food one must keep the file's unknown food -1.
    if (std::string(e.what).find("food") == std::string::npos)
      EXPECT_EQ(saved.GetPlayerData()->favoriteFood, -1);
  }
}

// A file whose every box holds a value the box would refuse or read back otherwise.
ObjectRecords OddFighter() {
  // Every box the form shows at the open holds a value it would refuse or read back otherwise. The
  // one file serves all the put-back cases below.
  ObjectRecords r = PlainFighter();
  r.header.objectId = -1;
  r.frames[1] = FrameTiming{-3, -5};  // the start frame, shown at the open
  r.sprite.lifeTime = -2;
  r.sprite.mass = -4;
  r.sprite.normal = 360;
  r.sprite.bounceCoeff = -0.0f;
  r.sprite.frictionCoeff = -FloatOfBits(0x00000001u);
  r.sprite.projectileKnockBack = 1000.5f;
  r.sprite.projectileDamage = -1;
  r.sprite.projectileAngle = 400;
  SetBytes(r.sprite.soundFiles[0], std::string("a.wav\0junk", 10));
  SetBytes(r.player.name, std::string(64, 'N'));
  SetBytes(r.player.style, std::string("S\0t", 3));
  r.player.bio.Set("one\xA0two\r\nthree\rfour");
  // The end story has a no-break space and a CR LF before its zero, and "draft" behind it. The
  // bytes behind the end must survive too.
  SetBytes(r.player.endStory, std::string("End\xA0.\r\n\0draft", 13));
  r.player.strength = -1;
  r.player.speed = INT_MIN;
  r.player.defense = -7;
  // Attack 0 holds -0 and 150, values the attack boxes show once slot 0 is selected.
  r.player.normalAttacks[0] = NormalAttack{Strike, -0.0f, 150.0f};
  r.player.specialAttacks[0] = SpecialAttack{400, -1, -2, -3};
  return r;
}

// The cursor at the end of a box's text, where the user types.
void ToEnd(QWidget* box) {
  // Only one cast can match, so each box is handled by the one kind it is.
  if (auto* line = qobject_cast<QLineEdit*>(box)) line->end(false);
  if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) plain->moveCursor(QTextCursor::End);
}

// A box whose text is put back as the file had it, by typing or by undo, is no edit: the file is
// saved as it was, without a message.
TEST_F(UntouchedValuesTest, ATextPutBackByTypingOrUndoIsNoEdit) {
  struct Box {
    const char* what;
    QWidget* box;
    // A full box refuses a typed character, so a typed-then-erased action would erase a real one.
    // Only undo can put such a box back.
    bool full;  // its text is as long as the user may type: only undo puts it back
  };
  // The list is rebuilt for each form, because the widgets belong to that form.
  auto boxesOf = [](TForm1& f) {
    return std::vector<Box>{
        {"object id", f.edObjID, false},          {"move time", f.edMTI, false},
        {"frame time", f.edFTI, false},           {"lifetime", f.edLifeTime, false},
        {"mass", f.edMass, false},                {"normal", f.edNormal, true},
        {"bounce of -0", f.edBounceCoeff, false}, {"friction", f.edFrictionCoeff, false},
        {"projectile knockback", f.edProjectileKnockBack, false},
        {"projectile damage", f.edProjectileDamage, false},
        {"projectile angle", f.edProjectileAngle, false},
        {"sound name", f.edSoundFileName, false}, {"name of 64 bytes", f.edName, true},
        {"style", f.edStyle, false},              {"bio", f.edBio, false},
        {"end story", f.edEndStory, false},       {"strength", f.edStr, false},
        {"speed", f.edSpeed, false},              {"defense", f.edDefense, false},
        {"attack angle of -0", f.edAtkAngle, false},
        {"attack knockback", f.edKnockBackStrike, false},
        {"special angle", f.edKnockBackAngle, true},
        {"special knock back", f.edKnockBack, false},
        {"raw damage", f.edRawDamage, false},     {"energy cost", f.edEnergyCost, false},
    };
  };
  struct Action {
    const char* what;
    void (*act)(QWidget* box);
  };
  const Action actions[] = {
      {"1 typed and erased", [](QWidget* box) {
         QTest::keyClick(box, Qt::Key_1);
         QTest::keyClick(box, Qt::Key_Backspace);
       }},
      {"the last character erased and undone", [](QWidget* box) {
         QTest::keyClick(box, Qt::Key_Backspace);
         QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
       }},
      {"a line typed and undone", [](QWidget* box) {
         QTest::keyClicks(box, "23");
         QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
       }},
  };
  WriteObject(Path("odd.pdf"), "PDF", OddFighter());
  const std::vector<uint8_t> original = ReadBytes(Path("odd.pdf"));
  // Only the count is taken from the fixture's form. The boxes themselves come from each new form
  // below.
  const std::size_t boxCount = boxesOf(*form).size();
  for (std::size_t i = 0; i < boxCount; ++i) {
    for (const Action& action : actions) {
      prompts = ScriptedPrompts();
      form = std::make_unique<TForm1>(&prompts);
      // A copy of the i-th box of the new form, so the pointer is valid for this case.
      const Box box = boxesOf(*form)[i];
      SCOPED_TRACE(std::string(box.what) + ", " + action.what);
      // Skips the two actions whose names hold "typed" on full boxes.
      if (box.full && std::string(action.what).find("typed") != std::string::npos) continue;
      Open(Path("odd.pdf"));
      // Selecting attack slot 0 puts its -0 angle and 150 knockback into the attack boxes.
      form->comboNormalAtks->setCurrentIndex(0);
      form->comboNormalAtksChange();
      // A line edit holds its text in "text" and a plain text edit in "plainText", so the property
      // name depends on the kind of box.
      const QString shown = box.box->property(box.box->inherits("QLineEdit") ? "text" : "plainText").toString();
      ToEnd(box.box);
      // The backspace-then-undo action expects one Ctrl+Z to restore the erased character. The
      // "23" action expects one Ctrl+Z to remove both typed characters.
      action.act(box.box);
      // The text must be exactly as shown at the open. Otherwise the leave below would see a real
      // edit.
      EXPECT_EQ(box.box->property(box.box->inherits("QLineEdit") ? "text" : "plainText").toString(), shown);
      // Leaving runs the check. A put-back text must raise no message and leave the file's value
      // in place.
      Leave(box.box);
      SaveAs(Path("saved.pdf"));
      EXPECT_TRUE(prompts.errors.empty()) << prompts.errors.front();
      EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front();
      EXPECT_EQ(ReadBytes(Path("saved.pdf")), original);
    }
  }
}

// An edit of a long text changes the characters the user changed and no other: the no-break
// spaces and the line ends of the file stay as they were, and a line the user adds ends as the
// file's first line does.
TEST_F(UntouchedValuesTest, AnEditOfALongTextChangesOnlyWhatWasTyped) {
  // before is the file's text and after the expected saved text. at is a position in the box,
  // where each line break and each no-break space counts as one character.
  struct Case {
    const char* what;
    QPlainTextEdit* TForm1::*box;
    fileio::FixedText<8192> PlayerData::*field;
    const char* before;
    int at;  // where the cursor is put
    void (*edit)(QWidget* box);
    const char* after;
  };
  // In the first case, position 9 is the h of "three": o,n,e, no-break space, t,w,o, break, t,
  // then h. Delete and H give "tHree", while both no-break spaces and the CR LF stay.
  const Case cases[] = {
      {"a letter replaced", &TForm1::edBio, &PlayerData::bio, "one\xA0two\r\nthree\xA0" "four\r\n", 9,
       [](QWidget* box) {
         QTest::keyClick(box, Qt::Key_Delete);
         QTest::keyClick(box, 'H');
       },
       "one\xA0two\r\ntHree\xA0" "four\r\n"},
      {"a letter typed at the end", &TForm1::edEndStory, &PlayerData::endStory, "End\xA0of\xA0it", 9,
       [](QWidget* box) { QTest::keyClick(box, '!'); }, "End\xA0of\xA0it!"},
      {"a line break typed", &TForm1::edBio, &PlayerData::bio, "a\xA0" "b\r\ncd", 5,
       [](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); }, "a\xA0" "b\r\nc\r\nd"},
      {"a line break erased", &TForm1::edBio, &PlayerData::bio, "ab\r\ncd\r\nef", 6,
       [](QWidget* box) { QTest::keyClick(box, Qt::Key_Backspace); }, "ab\r\ncdef"},
      {"a line feed file", &TForm1::edBio, &PlayerData::bio, "a\xA0" "b\ncd", 5,
       [](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); }, "a\xA0" "b\nc\nd"},
      {"a carriage return file", &TForm1::edEndStory, &PlayerData::endStory, "a\rb\r\nc", 3,
       [](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); }, "a\rb\r\n\rc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ObjectRecords records = PlainFighter();
    (records.player.*c.field).Set(c.before);
    WriteObject(Path("in.pdf"), "PDF", records);
    // The bytes behind the text's new end stay as the file had them.
    const std::string after = c.after;
    // Copying the zero as well leaves the bytes behind it as the before text left them. That
    // matches the rule that an edited text changes only up to its new end.
    std::memcpy((records.player.*c.field).bytes.data(), after.c_str(), after.size() + 1);
    WriteObject(Path("expected.pdf"), "PDF", records);
    prompts = ScriptedPrompts();
    form = std::make_unique<TForm1>(&prompts);
    Open(Path("in.pdf"));
    // Pointer-to-member access picks edBio or edEndStory from the current form.
    QPlainTextEdit* box = form.get()->*c.box;
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(c.at);
    box->setTextCursor(cursor);
    c.edit(box);
    Leave(box);
    SaveAs(Path("saved.pdf"));
    EXPECT_TRUE(prompts.errors.empty()) << prompts.errors.front();
    EXPECT_EQ(ReadBytes(Path("saved.pdf")), ReadBytes(Path("expected.pdf")));
  }
}

// The byte limit of a long text counts its lines' ends as the file holds them: what the box
// refuses to take is never cut from the save.
TEST_F(UntouchedValuesTest, ALongTextsLimitCountsTheFilesLineEnds) {
  std::string bio;
  // 2730 lines of three bytes each, counted with the CR LF as the file holds it.
  for (int line = 0; line < 2730; ++line) bio += "a\r\n";  // 8190 bytes
  ObjectRecords records = PlainFighter();
  records.player.bio.Set(bio);
  WriteObject(Path("in.pdf"), "PDF", records);
  Open(Path("in.pdf"));
  form->edBio->moveCursor(QTextCursor::End);
  // Counting two bytes per line end, the x makes 8191 bytes and the y is refused. The box
  // therefore ends in "a\nx".
  QTest::keyClicks(form->edBio, "xy");
  EXPECT_TRUE(form->edBio->toPlainText().endsWith("a\nx"));
  Leave(form->edBio);
  SaveAs(Path("saved.pdf"));
  // The save keeps the CR LF of every line and adds only the x, so nothing the box took is cut.
  records.player.bio.Set(bio + "x");
  WriteObject(Path("expected.pdf"), "PDF", records);
  EXPECT_EQ(ReadBytes(Path("saved.pdf")), ReadBytes(Path("expected.pdf")));

  // A longer text the open shows is taken whole, also after typing.
  SetBytes(records.player.bio, std::string(8192, 'b'));
  WriteObject(Path("long.pdf"), "PDF", records);
  Open(Path("long.pdf"));
  EXPECT_EQ(form->edBio->toPlainText().size(), 8192);
}

// Collision files: kinds of box the form has no name for and edges its edits refuse.
TEST_F(UntouchedValuesTest, ACollisionFileOpenedAndSavedWithoutAnEditKeepsEveryByte) {
  struct Case {
    const char* what;
    // The order is startX, startY, endX, endY, type, as the Set Rect Data check below confirms
    // with {0, 0, 9, 9, type}.
    CollisionRect rect;
  };
  const Case cases[] = {
      {"a box of kind 7", {1, 2, 3, 4, 7}},
      {"a box of kind -1", {1, 2, 3, 4, -1}},
      {"negative edges", {-5, -6, 3, -1, 0}},
      {"edges and kind at the ends of 32 bits", {INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MIN}},
      {"a free slot with fields", {-9, 8, 0, -7, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only table[0][0] holds the odd rect and table[1][1] a plain one. The other slots stay as
    // AllocateTable left them.
    CollisionTable table = CFileioCDF::AllocateTable(2, 2);
    table[0][0] = c.rect;
    table[1][1] = CollisionRect{1, 1, 5, 5, 1};
    CFileioCDF(FileioProgram::Editor).Save(Path("in.cdf"), 2, 2, table);
    prompts = ScriptedPrompts();
    form = std::make_unique<TForm1>(&prompts);
    Choose(Path("in.cdf"));
    form->OpenCollision->trigger();
    // The odd edges are shown as plain integers, INT_MIN included.
    EXPECT_EQ(form->edStartX->text().toStdString(), std::to_string(c.rect.startX));
    EXPECT_EQ(form->edEndY->text().toStdString(), std::to_string(c.rect.endY));
    // Kinds 0 to 4 have names in the combo. Any other kind leaves the index at -1, with "<kind>
    // (unknown)" as the placeholder.
    const bool knownKind = c.rect.type >= 0 && c.rect.type <= 4;
    EXPECT_EQ(form->comboCollisionType->currentIndex(), knownKind ? c.rect.type : -1);
    EXPECT_EQ(form->comboCollisionType->placeholderText().toStdString(),
              knownKind ? "" : std::to_string(c.rect.type) + " (unknown)");
    Choose(Path("out.cdf"));
    form->CollisionSave->trigger();
    EXPECT_TRUE(prompts.errors.empty());
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front();
    EXPECT_EQ(ReadBytes(Path("out.cdf")), ReadBytes(Path("in.cdf")));

    // Set Rect Data with new edges keeps a kind the form has no name for.
    Type(form->edStartX, "0");
    Type(form->edStartY, "0");
    Type(form->edEndX, "9");
    Type(form->edEndY, "9");
    form->btnSetRectDataClick();
    EXPECT_EQ(form->g_rectTable[0][0], (CollisionRect{0, 0, 9, 9, c.rect.type}));
  }
}

// A collision file of fewer frames than the form is saved with the form's frames: the open says
// so and the user may decline.
TEST_F(UntouchedValuesTest, ACollisionFileOfFewerFramesThanTheFormAsksFirst) {
  // One frame, with a rect in slot 0, against a form that will hold three frames.
  CollisionTable table = CFileioCDF::AllocateTable(1, 2);
  table[0][0] = CollisionRect{1, 2, 3, 4, 0};
  CFileioCDF(FileioProgram::Editor).Save(Path("one.cdf"), 1, 2, table);
  // A second file of counts 0 and 5, also fewer frames than the form has.
  WriteCollisionCounts("none.cdf", 0, 5);

  CommitFrames(3);
  // A marker in frame 2 shows whether a declined open left the form's table alone.
  form->g_rectTable[2][0] = CollisionRect{7, 7, 9, 9, 1};
  for (const char* name : {"one.cdf", "none.cdf"}) {
    SCOPED_TRACE(name);
    Choose(Path(name));
    // The queued false answers the single question the open asks. The test counts the questions
    // before and after.
    prompts.answers.push_back(false);
    const std::size_t questions = prompts.questions.size();
    form->OpenCollision->trigger();
    ASSERT_EQ(prompts.questions.size(), questions + 1);
    // The question names the form's frame count, "3 frames", so the user knows what the save will
    // hold.
    EXPECT_NE(prompts.questions.back().find("3 frames"), std::string::npos) << prompts.questions.back();
    EXPECT_EQ(form->g_rectTable[2][0].endX, 9);  // declined: the form keeps its table
    EXPECT_EQ(form->g_rectTable.NumFrames(), 3);
  }
  Choose(Path("one.cdf"));
  form->OpenCollision->trigger();  // Yes
  // Accepted: frame 0 comes from the file, and frame 2 still exists but reads as 0.
  EXPECT_EQ(form->g_rectTable[0][0].endX, 3);
  EXPECT_EQ(form->g_rectTable[2][0].endX, 0);
}

// Every object, sprite, player and collision file of the default data set, opened alone and saved
// without an edit, is written back byte for byte.
TEST_F(UntouchedValuesTest, EveryFileOfTheDataSetSavesBackAsItWas) {
  // The data generator is built with the tests. If it is missing, the test is skipped rather than
  // failed.
  const QString makedata = QUORVALE_BINARY_DIR "/makedata";
  if (!QFile::exists(makedata)) GTEST_SKIP() << "makedata is not built";
  const QString data = QString::fromStdString(Path("data"));
  QProcess run;
  run.start(makedata, {data});
  // A wait of -1 has no timeout. A generator that fails shows its error output.
  ASSERT_TRUE(run.waitForFinished(-1));
  ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();

  int files = 0;
  // The search goes through all subdirectories, and only the four file kinds the form opens are
  // taken.
  QDirIterator it(data, {"*.odf", "*.sdf", "*.pdf", "*.cdf"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const std::string path = it.next().toStdString();
    SCOPED_TRACE(path);
    const bool collision = path.ends_with(".cdf");
    // The copy keeps the last four characters of the path, its extension, so SaveAs picks the
    // matching second argument.
    const std::string copy = Path(("copy" + path.substr(path.size() - 4)).c_str());
    prompts = ScriptedPrompts();
    form = std::make_unique<TForm1>(&prompts);
    Choose(path);
    (collision ? form->OpenCollision : form->ObjOpen)->trigger();
    if (collision) {
      Choose(copy);
      form->CollisionSave->trigger();
    } else {
      SaveAs(copy);
    }
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors.front();
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front();
    EXPECT_EQ(ReadBytes(copy), ReadBytes(path));
    ++files;
  }
  // More than 100 files are required, so an empty or partial data set cannot pass just because
  // nothing was compared.
  EXPECT_GT(files, 100);
}
