/*
 * Tests for CTextureManager and CTexture: loading by name, the name-length limit, release and
 * reload, the exact error messages, and how a screen-mode switch through CGFX rebuilds the device.
 * The Textures fixture creates the window, then a device on it, then hands that device to the
 * manager. Each test writes small one-colour 24-bit BMP pictures into a temporary folder.
 * ThrownText turns a thrown ErrorMessage into its text, so the tests compare whole messages.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/gfx.h"
#include "engine/texture.h"
#include "fixtures/media_files.h"
#include "fixtures/other_user.h"
#include "fixtures/temp_dir.h"
#include "platform/window.h"
#include "shell/error_message.h"

namespace {

using fixtures::Rgba;

// Returns the text of an ErrorMessage thrown by f, or "(nothing thrown)" when f returns, so a call
// that should have failed shows a readable mismatch. Any other exception type passes through.
std::string ThrownText(const std::function<void()>& f) {
  try {
    f();
  } catch (const ErrorMessage& message) {
    return message.Text();
  }
  return "(nothing thrown)";
}

class Textures : public testing::Test {
 protected:
  void SetUp() override {
    // ASSERT in SetUp stops the test at once. The order matters: the device is created on the
    // window, and the manager gets the device only after both exist.
    ASSERT_TRUE(m_window.Create("texture test", 800, 600));
    ASSERT_TRUE(m_device.Create(m_window, 800, 600, true));
    m_textures.SetDevice(&m_device);
  }
  // Writes a w×h picture with every pixel the same colour under the fixture's folder and returns
  // its full path. The size defaults to 4×4.
  std::string Bmp(const std::string& name, int w = 4, int h = 4) {
    fixtures::WriteFile(m_dir / name, fixtures::MakeBmp24(w, h, [](int, int) { return Rgba{1, 2, 3, 255}; }));
    return m_dir / name;
  }

  fixtures::TempDir m_dir;
  platform::Window m_window;
  platform::Renderer m_device;
  CTextureManager m_textures;
};

TEST_F(Textures, ANameIsLoadedOnceAndNamesDifferingInCaseAreTwo) {
  const std::string lower = Bmp("pic.bmp"), upper = Bmp("PIC.bmp");
  CTexture* first = m_textures.AddTexture(lower);
  EXPECT_EQ(m_textures.AddTexture(lower), first);
  CTexture* other = m_textures.AddTexture(upper);
  EXPECT_NE(other, first);
  // Names are compared exactly, so the lower-case and upper-case paths make two entries.
  EXPECT_EQ(m_textures.m_textures.size(), 2u);
  EXPECT_EQ(first->m_fileName, lower);
  EXPECT_TRUE(first->m_texture && first->m_texture->IsAlive());
}

TEST_F(Textures, NamesOf63CharactersLoadAnd64AreRefused) {
  const std::string prefix = m_dir.Path() + "/";
  // The filler is sized so the whole name is 63 characters: the prefix, the filler, then ".bmp"
  // (4). For a 20-character prefix that is 39 'a's, and 40 'b's for the 64-character name.
  const std::string name63 = prefix + std::string(63 - prefix.size() - 4, 'a') + ".bmp";
  const std::string name64 = prefix + std::string(64 - prefix.size() - 4, 'b') + ".bmp";
  ASSERT_EQ(name63.size(), 63u);
  // Bmp takes a name relative to the folder, so the prefix is cut off first.
  Bmp(name63.substr(prefix.size()));
  Bmp(name64.substr(prefix.size()));
  EXPECT_NE(m_textures.AddTexture(name63)->m_texture, nullptr);
  EXPECT_EQ(ThrownText([&] { m_textures.AddTexture(name64); }),
            "(CTexture::Create) Texture filename is too long: " + name64);
}

TEST_F(Textures, AfterReleaseAllANameLoadsAgainAndOldTexturesAreDead) {
  const std::string name = Bmp("pic.bmp", 20, 12);
  m_textures.AddTexture(name);
  m_textures.ReleaseAll();
  EXPECT_TRUE(m_textures.m_textures.empty());
  CTexture* again = m_textures.AddTexture(name);
  EXPECT_EQ(m_textures.m_textures.size(), 1u);
  EXPECT_EQ(again->m_width, 20u);
  EXPECT_EQ(again->m_height, 12u);
  // Textures die with their device; the elements stay, holding nothing alive.
  m_device.Release();
  EXPECT_FALSE(again->m_texture->IsAlive());
}

TEST_F(Textures, RequestsWithoutADeviceAndBrokenFilesThrowTheirMessages) {
  // A manager that was never given a device.
  CTextureManager noDevice;
  EXPECT_EQ(ThrownText([&] { noDevice.AddTexture(Bmp("pic.bmp")); }),
            "(CTextureManager::AddTexture) In order to create a texture we must have a device");
  CTexture loose;
  EXPECT_EQ(ThrownText([&] { loose.Create(nullptr, "x.bmp"); }),
            "(CTexture::Create) Unable to create Texture: The device needs to be initialized");

  // A file too short to hold any picture, so decoding fails rather than the file lookup.
  fixtures::WriteFile(m_dir / "broken.bmp", {'B', 'M', 1, 2, 3});
  EXPECT_EQ(ThrownText([&] { m_textures.AddTexture(m_dir / "broken.bmp"); }),
            "(CTexture::Create) CreateTextureFromFileEx FAILED__The data is invalid.\n" + (m_dir / "broken.bmp") +
                ": Not a BMP, PNG or JPEG picture, or a broken one");
  const std::string missing = m_dir / "missing.bmp";
  EXPECT_EQ(ThrownText([&] { m_textures.AddTexture(missing); }), "(CTexture::Create) File Not Found\n" + missing);
  // What stands in place of a picture is named below the file.
  std::filesystem::create_directory(m_dir / "folder.bmp");
  EXPECT_EQ(ThrownText([&] { m_textures.AddTexture(m_dir / "folder.bmp"); }),
            "(CTexture::Create) File Not Found\n" + (m_dir / "folder.bmp") +
                "\nNot a regular file: a folder, pipe or device");
  // The failed element stays, without texture and with sizes 0, and is not tried again.
  CTexture* failed = m_textures.AddTexture(missing);
  EXPECT_EQ(failed->m_texture, nullptr);
  EXPECT_EQ(failed->m_width, 0u);
  EXPECT_EQ(failed->m_height, 0u);
}

// A picture that is there but may not be read (its folder shut to the user) is not called missing,
// as no data file is: "File Not Readable", the file on a line of its own.
TEST_F(Textures, APictureTheUserMayNotReadIsNotReportedMissing) {
  const std::string shut = m_dir / "shut";
  fixtures::WriteFile(shut + "/pic.bmp", fixtures::MakeBmp24(4, 4, [](int, int) { return Rgba{1, 2, 3, 255}; }));
  // With no permissions on the folder, the file inside cannot be opened. The lookup runs through
  // RunAsOrdinaryUser, and an empty result fails the ASSERT below.
  std::filesystem::permissions(shut, std::filesystem::perms::none);
  const std::optional<std::string> seen = fixtures::RunAsOrdinaryUser(
      m_dir.Path(), [&] { return ThrownText([&] { m_textures.AddTexture(shut + "/pic.bmp"); }); });
  // Permissions are restored before the ASSERT, so the temporary folder can be removed even when
  // the assertion ends the test.
  std::filesystem::permissions(shut, std::filesystem::perms::owner_all);
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(*seen, "(CTexture::Create) File Not Readable\n" + shut + "/pic.bmp\nThe file cannot be opened or read");
}

TEST_F(Textures, BackslashesInNamesAreReadAsSlashes) {
  Bmp("pic.bmp");
  std::string name = m_dir / "pic.bmp";
  // Replaces the separator right after the folder path with a backslash.
  name[m_dir.Path().size()] = '\\';
  EXPECT_NE(m_textures.AddTexture(name)->m_texture, nullptr);
}

}  // namespace

namespace {

// What a screen-mode switch does to the device and its textures, at the layer's level.
TEST(ScreenModes, EachSwitchMakesTheDeviceAgainAndTexturesAreFetchedAgainByName) {
  fixtures::TempDir dir;
  fixtures::WriteFile(dir / "red.bmp", fixtures::MakeBmp24(8, 8, [](int, int) { return Rgba{255, 0, 0, 255}; }));
  platform::Window window;
  ASSERT_TRUE(window.Create("mode test", 800, 600));
  CGFX gfx;
  CTextureManager textures;
  bool fullscreen = false;
  // The rounds run windowed, fullscreen, then windowed. Each round releases the textures, then the
  // device, creates a new device and hands it to the manager, so the picture is loaded again on
  // the new device.
  for (int round = 0; round < 3; ++round, fullscreen = !fullscreen) {
    textures.ReleaseAll();
    gfx.Release();
    gfx.Create(&window, 800, 600, 32, fullscreen);
    EXPECT_EQ(gfx.IsWindowed(), !fullscreen);
    EXPECT_EQ(window.IsFullscreen(), fullscreen);
    textures.SetDevice(gfx.m_device);
    CTexture* red = textures.AddTexture(dir / "red.bmp");
    gfx.Clear(0, 0, 0);
    SpriteBatch sprite(gfx.m_device);
    ASSERT_TRUE(sprite.Begin());
    DrawSprite(&sprite, red->m_texture, nullptr, kOpaqueWhite, 10, 10, 1, 1);
    sprite.End();
    // (12,12) lies inside the 8×8 sprite drawn at (10,10), so the read-back pixel must be the
    // file's red.
    EXPECT_EQ(gfx.m_device->ReadPixels(12, 12, 1, 1).at(0), 0xFFFF0000u) << "round " << round;
    EXPECT_NO_THROW(gfx.Flip());
    // Flip must not have reported a lost device on the freshly created one.
    EXPECT_EQ(gfx.m_deviceLost, 0);
  }
}

}  // namespace
