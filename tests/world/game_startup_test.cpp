/*
 * Starts a CGameObject on a hidden window inside a scratch data folder and checks what Init loads.
 * It also checks that Shutdown releases the device once, even when called twice or after a failed
 * Init, and that a lost device is rebuilt during RenderScene. The case without sound runs in a
 * child process with SDL given an audio driver that does not exist. That keeps the failing audio
 * set-up and its recorded message box out of this process.
 */
#include <gtest/gtest.h>

#include "engine/font.h"
#include "fixtures/child_process.h"
#include "fixtures/kind_files.h"
#include "fixtures/media_files.h"
#include "fixtures/temp_dir.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "shell/error_message.h"
#include "world/game_object.h"

namespace {

// Returns the ErrorMessage text Init throws, or "" when it succeeds, so the expected error can be
// compared directly.
std::string InitError(CGameObject& game) {
  try {
    game.Init();
  } catch (const ErrorMessage& message) {
    return message.Text();
  }
  return "";
}

// A game on a hidden window, started in a data folder of its own.
class GameStartup : public testing::Test {
 protected:
  // m_dir is declared before m_chdir, so the folder exists before the working directory moves into
  // it. Members are destroyed in reverse, so the game goes first and the folder last.
  GameStartup() : m_chdir(m_dir.Path()) {}
  void SetUp() override {
    ASSERT_TRUE(m_window.Create("startup test", 800, 600));
    m_game.m_hWnd = &m_window;
    // Cleared so that boxes recorded by earlier tests do not count against this one.
    platform::ClearRecordedMessageBoxes();
  }

  fixtures::TempDir m_dir;
  fixtures::ScopedChdir m_chdir;
  platform::Window m_window;
  CGameObject m_game;
};

TEST_F(GameStartup, LoadsFontsAndAnnouncerSoundsAndShutsDownOnce) {
  fixtures::EnsureStartupFiles(m_dir.Path());
  fixtures::EnsureKindFiles(m_dir.Path());
  ASSERT_EQ(InitError(m_game), "");
  EXPECT_EQ(m_game.m_soundAvailable, 1);
  EXPECT_EQ(m_game.m_textureManager.m_device, m_game.m_device);
  ASSERT_NE(g_fontNormal, nullptr);
  EXPECT_EQ(g_fontNormal->m_fileName, "images/interface/quorfont32.bmp");
  EXPECT_EQ(g_fontAlternative->m_fileName, "images/interface/quorfont32alt.bmp");
  for (CSound* sound : m_game.m_announcerSounds) ASSERT_TRUE(sound && sound->IsLoaded());
  // Vessik's and Morrek's win sounds are one file loaded twice.
  EXPECT_NE(m_game.m_announcerSounds[5], m_game.m_announcerSounds[6]);
  EXPECT_EQ(m_game.m_announcerSounds[6]->m_fileName, "sfx/vessik wins.wav");
  EXPECT_EQ(m_game.m_announcerSounds[12]->m_fileName, "sfx/dastrel wins.wav");
  EXPECT_TRUE(platform::RecordedMessageBoxes().empty());

  m_game.Shutdown();
  // The second call must not release the device again.
  m_game.Shutdown();
  EXPECT_EQ(m_game.m_deviceReleases, 1);
  EXPECT_EQ(m_game.m_device, nullptr);
  EXPECT_TRUE(m_game.m_soundManager.m_sounds.empty());
  EXPECT_TRUE(m_game.m_textureManager.m_textures.empty());
}

TEST_F(GameStartup, AMissingAnnouncerSoundEndsTheStartUpAndTheShutdownStillReleases) {
  fixtures::EnsureStartupFiles(m_dir.Path());
  fixtures::EnsureKindFiles(m_dir.Path());
  std::filesystem::remove(m_dir / "sfx/announcer - fight.wav");
  // Init stops at the missing announcer sound and throws its path, while the device made earlier
  // is still held for Shutdown to release.
  EXPECT_EQ(InitError(m_game), "Sound File Not Found: sfx/announcer - fight.wav");
  ASSERT_NE(m_game.m_device, nullptr);
  m_game.Shutdown();
  EXPECT_EQ(m_game.m_deviceReleases, 1);
  EXPECT_EQ(m_game.m_device, nullptr);
}

TEST_F(GameStartup, ALostDeviceIsMadeAgainWithItsTexturesFetchedAgain) {
  fixtures::EnsureStartupFiles(m_dir.Path());
  fixtures::EnsureKindFiles(m_dir.Path());
  ASSERT_EQ(InitError(m_game), "");
  m_game.m_device->LoseDeviceForTest();
  // RenderScene must rebuild the lost device without throwing, and the checks below expect
  // m_deviceLost cleared and the texture manager and font texture on the new device.
  ASSERT_NO_THROW(m_game.RenderScene(0, 0, 0));
  EXPECT_EQ(m_game.m_deviceLost, 0);
  ASSERT_NE(m_game.m_device, nullptr);
  EXPECT_TRUE(m_game.IsWindowed());
  EXPECT_EQ(m_game.m_textureManager.m_device, m_game.m_device);
  ASSERT_NE(g_fontNormal, nullptr);
  ASSERT_NE(g_fontNormal->m_texture, nullptr);
  EXPECT_TRUE(g_fontNormal->m_texture->IsAlive());
  EXPECT_NO_THROW(m_game.RenderScene(0, 0, 0));
  EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
}

// Exit codes: 0 as expected, 1 wrong box, 2 wrong error, 3 sound said available.
const bool kNoSoundChild = fixtures::RegisterChild("no-sound-device", [] {
  // Boxes are recorded instead of shown, so the child can check the one about sound.
  platform::SetHeadlessMessageBoxes(true);
  fixtures::TempDir dir;
  fixtures::ScopedChdir chdir(dir.Path());
  fixtures::EnsureStartupFiles(dir.Path());
  fixtures::EnsureKindFiles(dir.Path());
  platform::Window window;
  // Exit code 4, outside the codes listed above, means the window itself could not be made.
  if (!window.Create("no sound", 800, 600)) return 4;
  CGameObject game;
  game.m_hWnd = &window;
  const std::string error = InitError(game);
  const auto& boxes = platform::RecordedMessageBoxes();
  if (boxes.size() != 1 || boxes[0].text != "(CGameObject::InitDSound) Error: Unable to Initialize Sound. Make "
                                            "Sure Sound Card/Drivers Have Been Installed") {
    return 1;
  }
  // Init still throws after the box, with this text, and m_soundAvailable must stay 0.
  if (error != "Sound Manager not initialized") return 2;
  if (game.m_soundAvailable != 0) return 3;
  game.Shutdown();
  return 0;
});

TEST(GameWithoutSound, ShowsTheSoundBoxThenEndsWithSoundManagerNotInitialized) {
  // The unknown SDL audio driver makes sound start-up fail in the child only.
  EXPECT_EQ(fixtures::RunChild("no-sound-device", {{"SDL_AUDIODRIVER", "no-such-driver"}}), 0);
}

}  // namespace
