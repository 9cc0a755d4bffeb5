// The default data set through the game's own loaders: every picture as a texture, the fonts,
// every sound effect and the music, with no message box on the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dataset/sounds.h"
#include "dataset_fixture.h"
#include "engine/font.h"
#include "engine/gfx.h"
#include "engine/sound.h"
#include "engine/texture.h"
#include "fixtures/temp_dir.h"
#include "platform/message_box.h"
#include "platform/window.h"

namespace fs = std::filesystem;

namespace {

// Walks the folder and everything below it, keeping each regular file whose extension equals one
// of `extensions` exactly, so case must match; paths come back relative to the working folder,
// which the tests set to the data set.
std::vector<std::string> FilesUnder(const std::string& folder, const std::vector<std::string>& extensions) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    std::string ext = e.path().extension().string();
    for (const std::string& want : extensions)
      if (ext == want) out.push_back(fs::relative(e.path(), fs::current_path()).string());
  }
  // Sorted so the files load in the same order whatever order the directory walk yields them.
  std::sort(out.begin(), out.end());
  return out;
}

TEST(DefaultDataSet, EveryPictureLoadsAsATextureOfItsOwnSize) {
  fixtures::ScopedChdir chdir(dataset_test::DataDir());
  platform::ClearRecordedMessageBoxes();
  dataset_test::GameDevices devices;
  ASSERT_TRUE(devices.Open("data set"));
  CTextureManager& textures = devices.textures;
  std::vector<std::string> pictures = FilesUnder("images", {".bmp", ".png"});
  // Over a hundred pictures shows the walk found the data set, not some near-empty folder.
  EXPECT_GT(pictures.size(), 100u);
  for (const std::string& file : pictures) {
    SCOPED_TRACE(file);
    CTexture* t = textures.AddTexture(file);
    ASSERT_NE(t, nullptr);
    EXPECT_GT(t->m_width, 0u);
    EXPECT_GT(t->m_height, 0u);
    // Only bitmaps are checked against a second reader, since ReadBmp24 reads just that format; a
    // texture's size must match the file's own.
    if (file.ends_with(".bmp")) {
      dataset::Image img = dataset_test::ReadBmp24(file);
      EXPECT_EQ(t->m_width, static_cast<uint32_t>(img.Width()));
      EXPECT_EQ(t->m_height, static_cast<uint32_t>(img.Height()));
    }
  }
  EXPECT_TRUE(LoadFonts(textures));
  EXPECT_NE(g_fontNormal, nullptr);
  EXPECT_NE(g_fontAlternative, nullptr);
  EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
  // The font textures belong to the devices, which go at the end of this test, so the globals are
  // cleared rather than left pointing at them.
  g_fontNormal = g_fontAlternative = nullptr;  // the textures go with the devices
}

TEST(DefaultDataSet, EverySoundLoadsAndTheMusicStarts) {
  fixtures::ScopedChdir chdir(dataset_test::DataDir());
  platform::ClearRecordedMessageBoxes();
  CSoundManager sounds;
  ASSERT_NO_THROW(sounds.Init());
  // The start-up's thirteen announcer and win sounds, in slot order.
  for (const char* file : dataset::kAnnouncerFiles) {
    CSound* s = nullptr;
    // The announcer names are bare file names, so they get the sfx/ prefix that FilesUnder's paths
    // already carry.
    ASSERT_NO_THROW(s = sounds.AddSound(std::string("sfx/") + file)) << file;
    EXPECT_TRUE(s->IsLoaded()) << file;
  }
  for (const std::string& file : FilesUnder("sfx", {".wav"})) {
    CSound* s = nullptr;
    ASSERT_NO_THROW(s = sounds.AddSound(file)) << file;
    EXPECT_TRUE(s->IsLoaded()) << file;
    // Every effect found under sfx must be mono: one channel.
    EXPECT_EQ(s->m_formatChunk.channels, 1) << file;
  }
  // The music plays from its own folder, not sfx; no message box may come of it.
  EXPECT_NO_THROW(sounds.PlayMusic("music/grooves.mp3"));
  EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
  sounds.ReleaseSounds();
}

}  // namespace
