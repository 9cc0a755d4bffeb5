// The real game started on broken data (or walked to where a broken file is read), away from its
// data, and without a display: each ends with its message and a failing exit code, never hangs,
// and never trips a sanitizer.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "fixtures/broken_files.h"
#include "fixtures/kind_files.h"
#include "fixtures/media_files.h"
#include "fixtures/shadow_data.h"
#include "fixtures/temp_dir.h"
#include "world/fileio/fileio_ldf.h"
#include "world/fileio/fileio_odf.h"
// Last: the X headers define names (None, Window) that the game's headers use.
#include "e2e/game_process.h"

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
      : log(log), game(e2e::Launch{dir, std::move(env), log, ""}, {}) {}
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

int32_t ReadI32(const std::vector<uint8_t>& bytes, std::size_t offset) {
  uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes.at(offset + i)) << (8 * i);
  return static_cast<int32_t>(v);
}

void PutU32(std::vector<uint8_t>& bytes, std::size_t offset, uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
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
  const std::string cutPicture = "(CTexture::Create) CreateTextureFromFileEx FAILED__The data is invalid.\n" + sheet +
                                 ": A picture cut short: its data ends before the picture its header declares";
  const std::string notRegularPicture =
      "(CTexture::Create) File Not Found\n" + sheet + "\nNot a regular file: a folder, pipe or device";
  // No frames, 2147483647 slots per frame: twelve bytes asking for billions of boxes.
  const std::vector<uint8_t> hugeCounts = {'C', 'D', 'F', 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
  using Edit = std::function<void(std::vector<uint8_t>&)>;
  const Edit huge = [&](std::vector<uint8_t>& bytes) { bytes = hugeCounts; };
  // Values no file made for the game holds, written over the good sprite and collision files.
  const std::vector<uint8_t> goodSprite = Bytes(e2e::DataDir() + "/" + sprite);
  const std::size_t header = 8 + 8 * static_cast<std::size_t>(ReadI32(goodSprite, 4));  // behind the frame times
  const std::size_t spriteData = header + 16;
  const auto put = [](std::size_t offset, uint32_t value) {
    return Edit([=](std::vector<uint8_t>& bytes) { PutU32(bytes, offset, value); });
  };
  const uint32_t nan = 0x7FC00000u;  // a float that is no number
  constexpr std::size_t kRect = 20;  // bytes of a collision rectangle; the table starts at 12
  const std::string badSprite = "(CFileioODF::Load) Invalid Object Data File\n" + sprite + "\n";
  const std::string badCollision = "(CFileioCDF::Load) Invalid CDF: " + collision + "\n";

  const std::string notRegular = "\nNot a regular file: a folder, pipe or device";
  struct Case {
    std::string file;
    std::optional<Broken> kind;  // nothing: the good file with the edit below
    std::string message;
    Edit edit = {};
  };
  const std::vector<Case> cases = {
      {sound, Broken::Directory, "Sound File Not Found: " + sound + notRegular},
      {sound, Broken::Fifo, "Sound File Not Found: " + sound + notRegular},
      {sound, Broken::Huge, "Sound File Not Found: " + sound + "\nToo large: over 83886080 bytes"},
      {sound, Broken::Empty, "RIFF tag not found: " + sound},
      {sprite, Broken::Fifo, "(CFileioODF::Load) File Not Found" + notRegular + "\n" + sprite},
      {sprite, Broken::Empty, "(CFileioODF::Load) Invalid Object Data File\n" + sprite},
      {sprite, Broken::Cut, "(CFileioODF::Load) Invalid Object Data File\n" + sprite},
      {collision, std::nullopt, "Data file number of frames does not match Collision File number of frames\n" + collision,
       huge},
      {collision, Broken::Cut, "(CFileioCDF::Load) Invalid CDF: " + collision},
      {collision, Broken::Directory, "(CFileioCDF::Load) File Not Found: " + collision + notRegular},
      {sheet, Broken::Cut, cutPicture},
      {sheet, Broken::Empty, invalidPicture},
      {sheet, Broken::Directory, notRegularPicture},
      {sheet, Broken::Fifo, notRegularPicture},
      {sprite, std::nullopt, badSprite + "The cell width 1073741824 is outside 0 to 16384", put(header + 12, 1u << 30)},
      {sprite, std::nullopt, badSprite + "The frame 1's time -1 is outside 0 to 2147483647", put(8 + 8, 0xFFFFFFFFu)},
      // A master that does not carry its own kind: no launch could ever find it.
      {sprite, std::nullopt, badSprite + "The object kind -1 is not 700, the kind of the projectile airwave",
       put(header + 4, 0xFFFFFFFFu)},
      {sprite, std::nullopt, badSprite + "The friction nan is outside -1000000 to 1000000", put(spriteData + 12, nan)},
      {sprite, std::nullopt, badSprite + "The projectile damage -2147483648 is outside 0 to 1000000",
       put(spriteData + 18964, 0x80000000u)},
      {collision, std::nullopt, badCollision + "The frame 0 slot 1's kind 99 is outside 0 to 5", put(12 + kRect + 16, 99)},
      {collision, std::nullopt, badCollision + "The frame 0 slot 0's kind -1 is outside 0 to 5",
       put(12 + 16, 0xFFFFFFFFu)},
      {collision, std::nullopt, badCollision + "The frame 0 slot 1's bottom 2147483647 is outside -16777216 to 16777216",
       put(12 + kRect + 12, 0x7FFFFFFFu)},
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
      std::vector<uint8_t> bytes = good;
      c.edit(bytes);
      fs::remove(data / c.file);
      fixtures::WriteFile(data / c.file, bytes);
    }
    runs.push_back(std::make_unique<GameRun>(data.Path(),
                                         std::vector<std::pair<std::string, std::optional<std::string>>>{
                                             {"SDL_VIDEODRIVER", "offscreen"}, {"XDG_CONFIG_HOME", data.Path()}},
                                         data / "stderr.txt"));
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.file + " as " + (c.kind ? fixtures::BrokenName(*c.kind) : "edited: " + c.message));
    const std::optional<int> code = runs[i]->game.Wait(kLimit);
    ASSERT_TRUE(code.has_value()) << "the game hung";
    EXPECT_EQ(*code, 1);
    const std::string output = ReadText(runs[i]->log);
    EXPECT_NE(output.find("[Fatal Error] " + c.message + "\n"), std::string::npos) << output;
    ExpectNoSanitizerReport(output);
  }
}

// Presses the key in the game's window, then waits until the picture changes and settles, or the
// game ends.
void PressAndWaitForChange(e2e::Display& display, Window window, e2e::GameProcess& game, const char* key) {
  constexpr int kWidth = 800, kHeight = 600;
  try {
    const std::vector<uint32_t> before = display.Grab(window, kWidth, kHeight);
    e2e::SendKey("keydown", window, key);
    std::this_thread::sleep_for(120ms);  // held for a moment, as a person presses it
    // The key may end the game, and its window with it. xdotool presses a key for the focused
    // window on the server itself: it is let go there, or the next game would find it held.
    if (!e2e::SendKey("keyup", window, key)) fixtures::RunCommand(std::string("xdotool keyup ") + key);
    const auto end = std::chrono::steady_clock::now() + kLimit;
    while (std::chrono::steady_clock::now() < end && !game.Wait(20ms)) {
      if (display.Grab(window, kWidth, kHeight, 2s) != before) {
        std::this_thread::sleep_for(400ms);  // the new screen settles before the next key
        return;
      }
    }
  } catch (const std::runtime_error&) {
    // The window went away: the game ended.
  }
}

// A fighter's player file is read when the fighter choice shows it and a level file when the
// ladder's first match loads: the real game, walked there with the accept key from its intro,
// ends with the file's message.
TEST(BrokenData, ABrokenFighterOrLevelFileEndsTheGameWhenTheMenusReachIt) {
  e2e::Display display;
  if (!display.Open()) GTEST_SKIP() << "no X display (run through tools/test)";
  ASSERT_TRUE(e2e::EnsureDataSet()) << "the default data set could not be made";
  const auto everyFighter = [](const std::function<void(ObjectHeader&, PlayerData&)>& edit) {
    return [=](const fixtures::ShadowData& data) {
      for (const auto& entry : fs::directory_iterator(data / "datafiles/pdf")) {
        CFileioODF file;
        file.Load(entry.path().string());
        ObjectHeader header = *file.GetObjectHeader();
        PlayerData player = *file.GetPlayerData();
        edit(header, player);
        fs::remove(entry.path());  // a link into the real data set: never written through
        file.Save(entry.path().string(), "PDF", file.GetNumFrames(), file.GetFrameTimeList(), header,
                  file.GetSpriteData(), &player, file.GetProjectileList());
      }
    };
  };
  const auto everyLevel = [](const std::function<void(CFileioLDF&)>& edit) {
    return [=](const fixtures::ShadowData& data) {
      for (const auto& entry : fs::directory_iterator(data / "datafiles/ldf")) {
        CFileioLDF file(entry.path().string());
        edit(file);
        fs::remove(entry.path());
        file.Save(entry.path().string());
      }
    };
  };
  const std::string fighter = "[Fatal Error] (CFileioODF::Load) Invalid Object Data File\ndatafiles/pdf/";
  const std::string level = "[Fatal Error] (CFileioLDF::Load) Invalid LDF: datafiles/ldf/";
  struct Case {
    std::function<void(const fixtures::ShadowData&)> edit;
    std::string first, second;  // the message: the file's kind, then after the file's name
  } cases[] = {
      {everyFighter([](ObjectHeader&, PlayerData& p) { p.strength = 2147483647; }), fighter,
       "\nThe strength 2147483647 is outside 0 to 1000000\n"},
      {everyFighter([](ObjectHeader&, PlayerData& p) { p.normalAttacks[0].angle = std::nanf(""); }), fighter,
       "\nThe normal attack 0's angle nan is outside -1000000 to 1000000\n"},
      // Before, the head-up display overflowed on this kind once the first match ran.
      {everyFighter([](ObjectHeader& h, PlayerData&) { h.objectId = -2147483647 - 1; }), fighter,
       "\nThe object kind -2147483648 is not 10"},
      {everyLevel([](CFileioLDF& f) { f.m_spawnPoints[3].x = 0xFFFFFFF0u; }), level,
       "\nThe spawn point 3's x 4294967280 is outside 0 to 16777216\n"},
      {everyLevel([](CFileioLDF& f) { f.m_arrays[kPlacedObjectArray].at(0).x = 0xFFFFFFFFu; }), level,
       "'s x 4294967295 is outside 0 to 16777216\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    fixtures::ShadowData data(e2e::DataDir());
    c.edit(data);
    GameRun run(data.Path(), {{"XDG_CONFIG_HOME", data.Path()}}, data / "stderr.txt");
    const Window window = display.Find("Halvorn's: Quorvale V1.0", kLimit);
    ASSERT_NE(window, 0u);
    e2e::WaitForIntroPages(display, window, 800, 600);
    // The main menu, the fighter choice, the story and the first match.
    for (int i = 0; i < 4 && !run.game.Wait(20ms); ++i) PressAndWaitForChange(display, window, run.game, "Return");
    const std::optional<int> code = run.game.Wait(kLimit);
    ASSERT_TRUE(code.has_value()) << "the game ran on\n" << ReadText(run.log);
    EXPECT_EQ(*code, 1);
    const std::string output = ReadText(run.log);
    const std::size_t at = output.find(c.first);
    ASSERT_NE(at, std::string::npos) << output;
    EXPECT_NE(output.find(c.second, at), std::string::npos) << output;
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

// A display number no X server holds: neither its lock file nor its socket is there. Servers the
// tests start take the lowest free numbers, far below these.
std::string UnusedDisplay() {
  for (int n = 900; n < 1000; ++n) {
    const std::string number = std::to_string(n);
    std::error_code error;
    if (!fs::exists("/tmp/.X" + number + "-lock", error) && !fs::exists("/tmp/.X11-unix/X" + number, error)) {
      return ":" + number;
    }
  }
  return "";
}

// Without a display the game says so on stderr in its own words, also where it tries to show the
// box (no headless run asked for) and a message box program on the PATH cannot open the display
// either and says only that.
TEST(BrokenData, WithoutADisplayTheWindowCannotBeMadeAndTheGameSaysSo) {
  fixtures::TempDir logs;
  fs::create_directories(logs / "bin");
  std::ofstream(logs / "bin/zenity") << "#!/bin/sh\necho \"zenity: cannot open display: $DISPLAY\" >&2\nexit 1\n";
  fs::permissions(logs / "bin/zenity", fs::perms::owner_all);
  const std::string path = (logs / "bin") + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
  const std::string unused = UnusedDisplay();
  ASSERT_FALSE(unused.empty());
  struct Case {
    const char* what;
    std::optional<std::string> display;
  };
  const Case cases[] = {
      {"no DISPLAY", std::nullopt},
      {"a DISPLAY whose server is not running", unused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameRun run(e2e::DataDir(),
                {{"DISPLAY", c.display}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt},
                 {"QUORVALE_HEADLESS", std::nullopt}, {"PATH", path}},
                logs / "stderr.txt");
    const std::optional<int> code = run.game.Wait(kLimit);
    ASSERT_TRUE(code.has_value()) << "the game ran on without a display";
    EXPECT_EQ(*code, 255);  // -1
    const std::string output = ReadText(run.log);
    EXPECT_NE(output.find("[Halvorn's: Quorvale V1.0] CreateWindowEx (for main window) failed\n"), std::string::npos)
        << output;
    EXPECT_NE(output.find("failed\nNo display could be opened"), std::string::npos) << output;  // and why
    ExpectNoSanitizerReport(output);
  }
}

}  // namespace
