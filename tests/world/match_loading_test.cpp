#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/font.h"
#include "fighters/fighter_state_machine.h"
#include "fighters/kadrel.h"
#include "fixtures/media_files.h"
#include "match/menus/menu.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/window.h"
#include "shell/error_message.h"
#include "world/fileio/fileio_cdf.h"
#include "world/fileio/fileio_ldf.h"
#include "world/fileio/fileio_odf.h"
#include "platform/message_box.h"
#include "world/game_object.h"

namespace fs = std::filesystem;

namespace {

// A fighter's player, collision and sheet files with the given number of frames.
void WriteFighter(const std::string& name, int32_t id, uint32_t frames) {
  std::vector<FrameTiming> times(frames, FrameTiming{100, 0});
  ObjectHeader header{0, id, 128, 100};
  SpriteData sprite;
  sprite.lifeTime = -1;
  PlayerData player;
  player.name.Set(name);
  player.speed = 30;
  CFileioODF().Save("datafiles/pdf/" + name + ".pdf", "PDF", frames, times, header, &sprite, &player, {});
  CollisionTable table(frames, 1);
  for (uint32_t f = 0; f < frames; ++f) table[f][0] = {10, 0, 90, 128, static_cast<int32_t>(BoxKind::Body)};
  CFileioCDF().Save("datafiles/cdf/" + name + ".cdf", frames, 1, table);
  fixtures::WriteFile("images/characters/" + name + ".bmp",
                      fixtures::MakeBmp24(100, 128, [](int, int) { return fixtures::Rgba{200, 50, 50, 255}; }));
}

void WriteLevel() {
  CFileioLDF file;
  file.SetLevelName("Arena");
  file.m_levelWidth = 1600;
  file.m_levelHeight = 1200;
  for (int i = 0; i < kNumSpawnPoints; ++i) file.m_spawnPoints[i] = {300u + 100u * i, 700, 0};
  file.m_tileCell = 1;
  file.Save("datafiles/ldf/Arena.ldf");
}

// A game object on an offscreen device, working in a data folder of its own with one map and
// Kadrel's files.
class MatchLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_old = fs::current_path();
    m_dir = fs::temp_directory_path() / ("quorvale-match-" + std::to_string(getpid()));
    fs::remove_all(m_dir);
    for (const char* sub : {"datafiles/odf_sdf", "datafiles/cdf", "datafiles/ldf", "datafiles/pdf"}) {
      fs::create_directories(m_dir / sub);
    }
    fs::current_path(m_dir);
    fixtures::EnsureStartupFiles(m_dir.string());
    fixtures::EnsureHudFiles(m_dir.string());
    const auto grey = [](int, int) { return fixtures::Rgba{90, 90, 90, 255}; };
    fixtures::WriteFile("images/level/bgtiles.bmp", fixtures::MakeBmp24(256, 256, grey));
    fixtures::WriteFile("images/interface/radar.bmp", fixtures::MakeBmp24(16, 16, grey));
    WriteLevel();
    WriteFighter("Kadrel", 100, 37);

    ASSERT_TRUE(m_window.Create("match loading test", 800, 600));
    game = std::make_unique<CGameObject>();
    game->m_hWnd = &m_window;
    game->InitD3D(false);
    game->m_textureManager.SetDevice(game->m_device);
    platform::SeedRand(5);
    platform::ClearRecordedMessageBoxes();  // boxes of earlier tests in the program
  }
  void TearDown() override {
    game.reset();
    m_window.Destroy();
    fs::current_path(m_old);
    fs::remove_all(m_dir);
  }

  std::string LoadError(const char* map) {
    try {
      game->LoadGame(map);
    } catch (const ErrorMessage& message) {
      return message.Text();
    }
    return "";
  }

  fs::path m_old, m_dir;
  platform::Window m_window;
  std::unique_ptr<CGameObject> game;
};

TEST_F(MatchLoadingTest, LoadBindsEachSlotToItsCharacterAndUnloadReturnsToTheMenus) {
  game->m_players[0].m_fighterId = 100;
  game->m_players[1].m_fighterId = 100;
  game->m_net.SetPlayerCount(2);
  game->LoadGame("Arena");

  EXPECT_EQ(game->m_screenState, SCREEN_GAME);
  EXPECT_EQ(game->m_matchLoaded, 1);
  EXPECT_EQ(game->m_match.m_slowMotionMs, 2000);
  EXPECT_EQ(game->m_match.m_winner, -1);
  for (uint32_t i = 0; i < 2; ++i) {
    CCharacter& ch = game->m_level.m_characters[i];
    EXPECT_EQ(game->m_players[i].m_character, &ch);
    EXPECT_EQ(ch.m_kind, 100);
    EXPECT_TRUE(ch.m_machine.m_initialized);
    EXPECT_EQ(ch.m_machine.CurrentState(), FighterState::Stand);
    EXPECT_EQ(ch.m_machine.m_name, "Kadrel's State Machine");
    // A spawn point of the level (x - 50, y - 100).
    EXPECT_FLOAT_EQ(ch.m_pos.y, 600.0f);
  }
  EXPECT_EQ(game->m_level.m_characters[2].m_kind, KIND_NONE);
  EXPECT_EQ(game->m_camera.m_scrollStep, 1);
  ASSERT_NE(game->m_radarTexture, nullptr);
  // A panel of the head-up display for each player, in player order.
  ASSERT_EQ(game->m_hud.m_entryCount, 2);
  EXPECT_EQ(game->m_hud.m_entries[1].m_character, &game->m_level.m_characters[1]);
  EXPECT_NE(game->m_hud.m_meterTexture, nullptr);

  game->UnloadGame();
  EXPECT_EQ(game->m_hud.m_entryCount, 0);
  EXPECT_EQ(game->m_screenState, SCREEN_MENUS);
  EXPECT_EQ(game->m_matchLoaded, 0);
  EXPECT_EQ(game->m_radarTexture, nullptr);
  EXPECT_EQ(game->m_net.PlayerCount(), 0u);
  EXPECT_EQ(game->m_players[0].m_fighterId, PlayerSlot::kEmptyFighter);
  EXPECT_EQ(game->m_level.m_characters[0].m_kind, KIND_NONE);
  EXPECT_FALSE(game->m_level.m_characters[0].m_machine.m_initialized);

  // And again, on the same map, started while the last match's specials were still under way:
  // none of them carries into the new match.
  game->m_match.m_effects.heavyGravityStart = game->m_match.m_effects.doubleDamageStart = timeGetTime();
  game->m_match.m_effects.hitAllPending = 1;
  KadrelBestHold() = {timeGetTime(), true};
  game->m_players[0].m_fighterId = 100;
  game->LoadGame("Arena");
  EXPECT_EQ(game->m_players[0].m_character, &game->m_level.m_characters[0]);
  EXPECT_NE(game->m_radarTexture, nullptr);
  EXPECT_FALSE(game->m_match.m_effects.InHeavyGravityWindow());
  EXPECT_FALSE(game->m_match.m_effects.InDoubleDamageWindow());
  EXPECT_EQ(game->m_match.m_effects.hitAllPending, 0);
  EXPECT_FALSE(KadrelBestHold().holding);
}

// A match left during its countdown, on a frame with a sound: the next match neither shows the
// old digit on its first frame nor takes its first frame's sound for one already heard.
TEST_F(MatchLoadingTest, AMatchLeftEarlyLeavesNothingToTheNext) {
  game->m_soundAvailable = 1;
  const auto start = [&] {
    game->m_players[0].m_fighterId = 100;
    game->m_net.SetPlayerCount(1);
    game->LoadGame("Arena");
  };
  const auto soundPassOnFrame8 = [&] {  // Kadrel's frame 8 plays sound slot 15
    CCharacter& ch = *game->m_players[0].m_character;
    ch.m_frame = 8;
    return game->PlayAnimationSounds(0, &ch);
  };
  start();
  game->m_match.m_countdownDigit = 2;
  game->m_match.m_killLimit = 3;
  EXPECT_TRUE(soundPassOnFrame8());
  game->UnloadGame();
  EXPECT_EQ(game->m_match.m_killLimit, 0u) << "no kill limit outlives its match";

  start();
  EXPECT_EQ(game->m_match.m_countdownDigit, 0) << "no digit drawn before the countdown's first step";
  EXPECT_TRUE(soundPassOnFrame8()) << "the new match's first pass on frame 8";
}

// A sound due on a fighter's frame 0 when a match starts plays in the first match and in every
// later one: no frame counts as heard before a match's first sound pass. Each frame is heard once.
TEST_F(MatchLoadingTest, ASoundDueOnFrameZeroPlaysAtTheStartOfEveryMatch) {
  game->m_soundAvailable = 1;
  for (const char* match : {"first match", "second match"}) {
    SCOPED_TRACE(match);
    game->m_players[0].m_fighterId = 100;
    game->m_net.SetPlayerCount(1);
    game->LoadGame("Arena");
    CCharacter& ch = *game->m_players[0].m_character;
    ch.m_frame = 0;
    ch.m_ateFood = 1;
    EXPECT_TRUE(game->PlayAnimationSounds(0, &ch));
    EXPECT_EQ(ch.m_ateFood, 0);
    ch.m_ateFood = 1;
    EXPECT_FALSE(game->PlayAnimationSounds(0, &ch)) << "frame 0 again";
    game->UnloadGame();
  }
}

// A lost device and a screen-mode switch both make the device anew: every holder fetches its
// textures again on the new one, the head-up display and the radar only while a match is shown.
TEST_F(MatchLoadingTest, ANewDeviceGetsEveryTextureAgainAndTheMatchPicturesOnlyInAMatch) {
  const struct {
    const char* what;
    bool lost;   // else a screen-mode switch
    bool match;  // else the menus, the match unloaded
  } cases[] = {
      {"lost in a match", true, true},
      {"switched in a match", false, true},
      {"switched back in a match", false, true},
      {"lost in the menus", true, false},
      {"switched in the menus", false, false},
  };
  game->m_players[0].m_fighterId = 100;
  game->m_net.SetPlayerCount(1);
  game->LoadGame("Arena");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.match && game->m_matchLoaded) {
      game->UnloadGame();
      game->m_menu = std::make_unique<Menu>(game->m_device, 0);
    }
    const bool windowed = game->IsWindowed();
    if (c.lost) {
      game->m_device->LoseDeviceForTest();
      ASSERT_NO_THROW(game->RenderScene(0, 0, 0));
      EXPECT_EQ(game->m_deviceLost, 0);
      EXPECT_EQ(game->IsWindowed(), windowed);
    } else {
      game->SwitchScreenModes();
      EXPECT_EQ(game->IsWindowed(), !windowed);
    }
    ASSERT_NE(game->m_device, nullptr);
    // Drawing again reads every texture shown: under AddressSanitizer a freed one fails.
    ASSERT_NO_THROW(game->RenderScene(0, 0, 0));
    EXPECT_EQ(game->m_textureManager.m_device, game->m_device);
    ASSERT_NE(g_fontNormal, nullptr);
    ASSERT_NE(g_fontNormal->m_texture, nullptr);
    EXPECT_TRUE(g_fontNormal->m_texture->IsAlive());
    if (c.match) {
      const CTexture* tiles = game->m_level.m_tileLayer.m_texture;
      ASSERT_NE(tiles, nullptr);
      EXPECT_EQ(tiles->m_fileName, "images/level/bgtiles.bmp");
      EXPECT_TRUE(tiles->m_texture->IsAlive());
      const CTexture* sheet = game->m_players[0].m_character->m_texture;
      ASSERT_NE(sheet, nullptr);
      EXPECT_EQ(sheet->m_fileName, "images/characters/Kadrel.bmp");
      EXPECT_TRUE(sheet->m_texture->IsAlive());
      ASSERT_NE(game->m_hud.m_meterTexture, nullptr);
      EXPECT_TRUE(game->m_hud.m_meterTexture->m_texture->IsAlive());
      ASSERT_NE(game->m_radarTexture, nullptr);
      EXPECT_EQ(game->m_radarTexture->m_fileName, "images/interface/radar.bmp");
      EXPECT_TRUE(game->m_matchLoaded);
      EXPECT_EQ(game->m_players[0].m_character->m_machine.CurrentState(), FighterState::Stand);
    } else {
      EXPECT_EQ(game->m_hud.m_meterTexture, nullptr);
      EXPECT_EQ(game->m_radarTexture, nullptr);
      EXPECT_EQ(game->m_menu->m_textures.m_device, game->m_device);
    }
  }
  EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
}

TEST_F(MatchLoadingTest, AFighterIdPastTheRosterIsRefusedBeforeAnythingLoads) {
  const uint32_t pastTheRoster = kFirstFighterType + kFighterTypeCount;
  game->m_players[0].m_fighterId = 100;
  game->m_players[1].m_fighterId = pastTheRoster;
  EXPECT_EQ(LoadError("Arena"),
            "(CGameObject::LoadGame) Unknown fighter " + std::to_string(pastTheRoster) + " for player 1");
  EXPECT_EQ(game->m_screenState, SCREEN_MENUS);
  EXPECT_EQ(game->m_matchLoaded, 0);
  EXPECT_EQ(game->m_players[0].m_character, nullptr);
  EXPECT_EQ(game->m_level.m_characters[0].m_kind, KIND_NONE);
}

TEST_F(MatchLoadingTest, ASheetShorterThanTheMovesIsRefusedWithItsCounts) {
  WriteFighter("Kadrel", 100, 30);
  game->m_players[0].m_fighterId = 100;
  EXPECT_EQ(LoadError("Arena"),
            "(CGameObject::LoadGame) The sheet of fighter 100 has 30 frames; the fighter's moves need 37\n"
            "datafiles/pdf/Kadrel.pdf and datafiles/cdf/Kadrel.cdf");
  EXPECT_EQ(game->m_players[0].m_character, nullptr);
  EXPECT_FALSE(game->m_level.m_characters[0].m_machine.m_initialized);
}

TEST_F(MatchLoadingTest, ComputerPlayersTakeTheNextSlotsAndFreeCharacters) {
  game->m_net.SetPlayerCount(1);  // one human in slot 0
  game->m_level.m_characters[0].SetKind(100);
  platform::SeedRand(11);
  int32_t expected[3];
  for (int32_t& component : expected) component = (platform::Rand() | 0x0F) & 0xFF;
  platform::SeedRand(11);

  game->AddAI(101);
  EXPECT_EQ(game->m_players[1].m_character, &game->m_level.m_characters[1]);
  EXPECT_EQ(game->m_players[1].m_index, 1);
  EXPECT_EQ(game->m_net.PlayerCount(), 2u);
  EXPECT_EQ(game->m_numBots, 1u);
  // Drawn blue, green, red.
  const int32_t* tint = game->m_level.m_characters[1].m_tint;
  EXPECT_EQ(tint[2], expected[0]);
  EXPECT_EQ(tint[1], expected[1]);
  EXPECT_EQ(tint[0], expected[2]);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(tint[i] & 0x0F, 0x0F);

  // The character is taken once the match loads it; until then the same one is free again.
  game->m_level.m_characters[1].SetKind(101);
  game->AddAI(102);
  EXPECT_EQ(game->m_players[2].m_character, &game->m_level.m_characters[2]);
  EXPECT_EQ(game->m_players[2].m_index, 2);

  // Each controller drives its own slot, knows the first 63 slots and the level, and plays with
  // the generator of the fighter it was given.
  for (uint32_t k = 0; k < 2; ++k) {
    const CAI& ai = game->m_ai[k];
    EXPECT_EQ(ai.m_playerIndex, k + 1);
    EXPECT_EQ(ai.m_ownSlot, &game->m_players[k + 1]);
    EXPECT_EQ(ai.m_ownCharacter, game->m_players[k + 1].m_character);
    EXPECT_EQ(ai.m_slots[62], &game->m_players[62]);
    EXPECT_FLOAT_EQ(ai.m_factor, 1.0f);
  }
  EXPECT_EQ(game->m_ai[0].m_inputGenerator, InputGeneratorFor(101));
  EXPECT_EQ(game->m_ai[1].m_inputGenerator, InputGeneratorFor(102));
  EXPECT_EQ(CAI::s_level, &game->m_level);
  // Leaving the match forgets the level and the slots.
  game->UnloadGame();
  EXPECT_EQ(game->m_numBots, 0u);
  EXPECT_EQ(CAI::s_level, nullptr);
  EXPECT_EQ(game->m_ai[0].m_slots[0], nullptr);
}

TEST_F(MatchLoadingTest, AddingAComputerPlayerPastTheLimitsThrows) {
  auto error = [&](uint32_t id) -> std::string {
    try {
      game->AddAI(id);
    } catch (const ErrorMessage& message) {
      return message.Text();
    }
    return "";
  };
  game->m_net.SetPlayerCount(8);
  EXPECT_EQ(error(100), "CGameObject::AddAI no free player slot: 8 players already");
  EXPECT_EQ(game->m_net.PlayerCount(), 8u);

  game->m_net.SetPlayerCount(1);
  for (CCharacter& ch : game->m_level.m_characters) ch.SetKind(100);
  EXPECT_EQ(error(100), "CGameObject::AddAI GetUnusedCharacter failed");
  EXPECT_EQ(game->GetUnusedCharacter(), nullptr);
  EXPECT_EQ(game->m_numBots, 0u);
}

}  // namespace
