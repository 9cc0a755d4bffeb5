// The real game started on broken data, away from its data, and without a display: each ends
// with its message and a failing exit code, never hangs, and never trips a sanitizer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "e2e/game_process.h"
#include "fixtures/broken_files.h"
#include "fixtures/kind_files.h"
#include "fixtures/media_files.h"
#include "fixtures/shadow_data.h"
#include "fixtures/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using fixtures::Broken;
namespace fs = std::filesystem;

constexpr auto kLimit = 120s;  // a sanitized start-up on a busy machine; a hang is far longer

std::string ReadText(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// One run of the game whose standard error goes to a file beside its data.
struct GameRun {
  GameRun(const std::string& dir, std::vector<std::pair<std::string, std::optional<std::string>>> env, const std::string& log)
      : log(log), game(e2e::Launch{dir, std::move(env), log}, {}) {}
  std::string log;
  e2e::GameProcess game;
};

void ExpectNoSanitizerReport(const std::string& output) {
  EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
  EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output;
}

std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(BrokenData, EachBrokenStartUpFileEndsTheGameWithItsMessageAndAFailingExitCode) {
  fixtures::EnsureStartupFiles(e2e::DataDir());
  fixtures::EnsureKindFiles(e2e::DataDir());
  const std::string sound = "sfx/announcer - fight.wav";
  const std::string sprite = "datafiles/odf_sdf/airwave.sdf";
  const std::string collision = "datafiles/cdf/airwave.cdf";
  const std::string sheet = "images/objects_sprites/airwave.bmp";
  const std::string invalidPicture = "(CTexture::Create) CreateTextureFromFileEx FAILED__The data is invalid.\n" +
                                     sheet + ": Not a BMP, PNG or JPEG picture, or a broken one";
  const std::string unreadablePicture =
      "(CTexture::Create) CreateTextureFromFileEx FAILED__The method call is invalid. For example, a method's "
      "parameter may have an invalid value.\n" + sheet + ": Not a regular file: a folder, pipe or device";
  // No frames, 2147483647 slots per frame: twelve bytes asking for billions of boxes.
  const std::vector<uint8_t> hugeCounts = {'C', 'D', 'F', 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};

  const std::string notRegular = "\nNot a regular file: a folder, pipe or device";
  struct Case {
    std::string file;
    std::optional<Broken> kind;  // nothing: the bytes below
    std::string message;
  };
  const std::vector<Case> cases = {
      {sound, Broken::Directory, "Sound File Not Found: " + sound + notRegular},
      {sound, Broken::Fifo, "Sound File Not Found: " + sound + notRegular},
      {sound, Broken::Huge, "Sound File Not Found: " + sound + "\nToo large: over 83886080 bytes"},
      {sound, Broken::Empty, "RIFF tag not found: " + sound},
      {sprite, Broken::Fifo, "(CFileioODF::Load) File Not Found" + notRegular + "\n" + sprite},
      {sprite, Broken::Empty, "(CFileioODF::Load) Invalid Object Data File\n" + sprite},
      {sprite, Broken::Cut, "(CFileioODF::Load) Invalid Object Data File\n" + sprite},
      {collision, std::nullopt, "Data file number of frames does not match Collision File number of frames"},
      {collision, Broken::Cut, "(CFileioCDF::Load) Invalid CDF: " + collision},
      {collision, Broken::Directory, "(CFileioCDF::Load) File Not Found: " + collision + notRegular},
      {sheet, Broken::Cut, invalidPicture},
      {sheet, Broken::Empty, invalidPicture},
      {sheet, Broken::Directory, unreadablePicture},
      {sheet, Broken::Fifo, unreadablePicture},
  };
  // All start at once and are waited for in turn: each gets the whole limit.
  std::vector<std::unique_ptr<fixtures::ShadowData>> folders;
  std::vector<std::unique_ptr<GameRun>> runs;
  for (const Case& c : cases) {
    auto& data = *folders.emplace_back(std::make_unique<fixtures::ShadowData>(e2e::DataDir()));
    const std::vector<uint8_t> good = Bytes(e2e::DataDir() + "/" + c.file);
    if (c.kind) {
      fixtures::MakeBroken(data / c.file, *c.kind, good);
    } else {
      fs::remove(data / c.file);
      fixtures::WriteFile(data / c.file, hugeCounts);
    }
    runs.push_back(std::make_unique<GameRun>(data.Path(),
                                         std::vector<std::pair<std::string, std::optional<std::string>>>{
                                             {"SDL_VIDEODRIVER", "offscreen"}, {"XDG_CONFIG_HOME", data.Path()}},
                                         data / "stderr.txt"));
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.file + " as " + (c.kind ? fixtures::BrokenName(*c.kind) : "huge counts"));
    const std::optional<int> code = runs[i]->game.Wait(kLimit);
    ASSERT_TRUE(code.has_value()) << "the game hung";
    EXPECT_EQ(*code, 1);
    const std::string output = ReadText(runs[i]->log);
    EXPECT_NE(output.find("[Fatal Error] " + c.message + "\n"), std::string::npos) << output;
    ExpectNoSanitizerReport(output);
  }
}

TEST(BrokenData, StartedAwayFromItsDataTheBoxSaysWhatItLookedForAndWhere) {
  fixtures::TempDir empty;
  GameRun run(empty.Path(), {{"SDL_VIDEODRIVER", "offscreen"}, {"XDG_CONFIG_HOME", empty.Path()}}, empty / "stderr.txt");
  const std::optional<int> code = run.game.Wait(kLimit);
  ASSERT_TRUE(code.has_value()) << "the game hung";
  EXPECT_EQ(*code, 1);
  const std::string output = ReadText(run.log);
  EXPECT_NE(output.find("[Fatal Error] (CFileioODF::Load) File Not Found\n"
                        "datafiles/odf_sdf/airwave.sdf\n"
                        "No datafiles/ folder in the working directory " +
                        fs::canonical(empty.Path()).string() + ": start the game in its data folder\n"),
            std::string::npos)
      << output;
  ExpectNoSanitizerReport(output);
}

TEST(BrokenData, WithoutADisplayTheWindowCannotBeMadeAndTheGameSaysSo) {
  fixtures::TempDir logs;
  GameRun run(e2e::DataDir(),
          {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}},
          logs / "stderr.txt");
  const std::optional<int> code = run.game.Wait(kLimit);
  ASSERT_TRUE(code.has_value()) << "the game ran on without a display";
  EXPECT_EQ(*code, 255);  // -1
  const std::string output = ReadText(run.log);
  EXPECT_NE(output.find("[Halvorn's: Quorvale V1.0] CreateWindowEx (for main window) failed\n"), std::string::npos)
      << output;
  EXPECT_NE(output.find("failed\nNo "), std::string::npos) << output;  // and why
  ExpectNoSanitizerReport(output);
}

}  // namespace
