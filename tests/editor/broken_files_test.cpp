// Files that are broken, or not files at all, chosen in the editor's open dialogs.
#include <QLabel>
#include <QPushButton>

#include "editor_fixture.h"
#include "fixtures/broken_files.h"
#include "fixtures/watchdog.h"

namespace {

using fixtures::Broken;

// Each of the three open commands is given each kind of broken file. Each must report exactly one
// error, with the expected text, and leave the object ID, the collision count and the sheet image
// as they were.
TEST_F(EditorTest, BrokenFilesInEveryOpenAreRefusedAndChangeNothing) {
  // Good files of each kind, to be cut short.
  std::vector<FrameTiming> frames(2);
  ObjectHeader header;
  SpriteData sprite;
  PlayerData player;
  // Valid files of each kind are written first; their bytes are the source MakeBroken works from.
  CFileioODF().Save(Path("good.pdf"), "PDF", 2, frames, header, &sprite, &player, {});
  CFileioCDF(FileioProgram::Editor).Save(Path("good.cdf"), 2, 3, CFileioCDF::AllocateTable(2, 3));
  const std::string sheet = WriteSheet(4, 4, 16, 16);
  const std::vector<uint8_t> goodObject = ReadBytes(Path("good.pdf"));
  const std::vector<uint8_t> goodCollision = ReadBytes(Path("good.cdf"));
  const std::vector<uint8_t> goodSheet = ReadBytes(sheet);
  // The collision file and the sheet must be over 100 bytes, so the fixtures start from real
  // content rather than from a near-empty file.
  ASSERT_GT(goodCollision.size(), 100u);
  ASSERT_GT(goodSheet.size(), 100u);

  Type(form->edObjID, "12");
  enum class Open { Object, Collision, Sheet };
  struct Case {
    Open open;
    Broken kind;
    std::string error;  // for the sheet, the line under "Unable to load the bitmap <path>"
  };
  const std::string notRegular = "\nNot a regular file: a folder, pipe or device";
  const std::string tooLarge = "\nToo large: over 83886080 bytes";
  const std::string objectNotFound = "(CFileioODF::Load) File Not Found";
  const std::string collisionNotFound = "(CFileioCDF::Load) File Not Found";
  const Case cases[] = {
      {Open::Object, Broken::Cut, "(CFileioODF::Load) Invalid Object Data File"},
      {Open::Object, Broken::Empty, "(CFileioODF::Load) Invalid Object Data File"},
      {Open::Object, Broken::Directory, objectNotFound + notRegular},
      {Open::Object, Broken::Fifo, objectNotFound + notRegular},
      {Open::Object, Broken::Huge, objectNotFound + tooLarge},
      {Open::Collision, Broken::Cut, "(CFileioCDF::Load) Invalid CDF"},
      {Open::Collision, Broken::Empty, "(CFileioCDF::Load) Invalid CDF"},
      {Open::Collision, Broken::Directory, collisionNotFound + notRegular},
      {Open::Collision, Broken::Fifo, collisionNotFound + notRegular},
      {Open::Collision, Broken::Huge, collisionNotFound + tooLarge},
      {Open::Sheet, Broken::Cut, "The data is invalid."},
      {Open::Sheet, Broken::Empty, "The data is invalid."},
      {Open::Sheet, Broken::Directory, "The file cannot be read."},
      {Open::Sheet, Broken::Fifo, "The file cannot be read."},
  };
  for (const Case& c : cases) {
    // The extension follows the open command being tested, so each case writes to a file name of
    // its own.
    const char* ext = c.open == Open::Object ? ".pdf" : c.open == Open::Collision ? ".cdf" : ".bmp";
    const std::string path = Path((std::string("broken_") + fixtures::BrokenName(c.kind) + ext).c_str());
    SCOPED_TRACE(path);
    fixtures::MakeBroken(path, c.kind,
                         c.open == Open::Object ? goodObject : c.open == Open::Collision ? goodCollision : goodSheet);
    Choose(path);
    const std::size_t errorsBefore = prompts.errors.size();
    {
      // The watchdog lives only for this block, so it covers just the open call. A 30-second limit
      // applies to each case.
      const fixtures::Watchdog watchdog(path, std::chrono::seconds(30));
      if (c.open == Open::Object) form->ObjOpen->trigger();
      if (c.open == Open::Collision) form->OpenCollision->trigger();
      if (c.open == Open::Sheet) form->Button1->click();
    }
    // Exactly one new error per case: a second report, or none, fails here.
    ASSERT_EQ(prompts.errors.size(), errorsBefore + 1);
    // Sheet errors arrive as two lines, the path line and then the reason. The object and
    // collision errors are the reason alone.
    const std::string expected =
        c.open == Open::Sheet ? "Unable to load the bitmap " + path + "\n" + c.error : c.error;
    EXPECT_EQ(prompts.errors.back(), expected);
    EXPECT_EQ(form->edObjID->text().toStdString(), "12");
    EXPECT_EQ(form->lblCollisionMax->text().toStdString(), "0");
    EXPECT_TRUE(form->imgObjectImage.isNull());
  }
  // No broken file got far enough to ask the frame-count question.
  EXPECT_TRUE(prompts.questions.empty());
}

TEST_F(EditorTest, ACollisionFileWithoutFramesBringsNoSlots) {
  // Twelve bytes: no frames, yet 2147483647 slots in each. No table is sized by that count.
  WriteCollisionCounts("huge.cdf", 0, 2147483647);
  // The form has 3 frames, so the file's 0 frames differ from it without prompting any question or
  // error.
  CommitFrames(3);
  Choose(Path("huge.cdf"));
  form->OpenCollision->trigger();
  EXPECT_TRUE(prompts.errors.empty());
  EXPECT_EQ(form->lblCollisionMax->text().toStdString(), "0");
  EXPECT_EQ(form->g_rectTable.NumFrames(), 3);
  // No slots at all are taken from the file, and each of the 3 frames has 0 used rectangles.
  EXPECT_EQ(form->g_rectTable.NumRects(), 0);
  EXPECT_EQ(form->g_usedRectCounts, (std::vector<int32_t>{0, 0, 0}));
}

}  // namespace
