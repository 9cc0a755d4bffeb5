/*
 * Tests the timed specials that a fighter's frame fires through UpdateCharacterSpecials, and the
 * sounds that PlayAnimationSounds and UpdateSound play. TimedSpecials builds a projectile game
 * with one fighter whose five slots hold kinds 700 to 704 and whose launch hook only records.
 * AtFrame then sets the kind, frame and timer before one update; some tests add masters or put the
 * real CreateProjectile in the hook. MatchSounds fills every sound slot with an unloaded sound
 * whose stored position shows it was played. The last test runs a registered child process under a
 * disk audio driver and counts loud samples in the file it writes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/sound.h"
#include "fixtures/child_process.h"
#include "fixtures/media_files.h"
#include "fixtures/projectile_game.h"
#include "fixtures/temp_dir.h"
#include "match/timed_specials.h"
#include "platform/audio.h"
#include "platform/image.h"
#include "platform/message_box.h"
#include "shell/error_message.h"
#include "world/character.h"
#include "world/game_object.h"
#include "world/projectiles/projectiles.h"

namespace {

using namespace std::chrono_literals;

// What is kept per launch: the kind, and the owner's x at that moment, so a test can follow an
// owner that is moved between launches.
struct Launch {
  int32_t kind;
  float ownerX;
};
std::vector<Launch> g_launches;
// Matches the launch hook; the position and velocity arguments are ignored.
void RecordLaunch(int32_t kind, CSprite* owner, float, float, float, float) {
  g_launches.push_back({kind, owner->m_pos.x});
}

// A fighter whose projectile slot k holds kind 700 + k, launching through the recorder.
class TimedSpecials : public testing::Test {
 protected:
  void SetUp() override {
    g_launches.clear();
    m_ch = &m_world.AddCharacter(0, 300.0f, 400.0f);
    m_ch->AllocProjectiles(5);
    for (uint32_t k = 0; k < 5; ++k) m_ch->SetProjectile(k, 700 + static_cast<int32_t>(k));
    m_ch->m_launchProjectile = RecordLaunch;
  }
  // The default timer of 400 ms opens the usual gate; a launch drops the timer to 0.
  void AtFrame(uint32_t kind, uint32_t frame, int32_t timer = 400) {
    m_ch->SetKind(static_cast<int32_t>(kind));
    m_ch->m_frame = frame;
    m_ch->m_timer = timer;
    m_world.game->UpdateCharacterSpecials(m_ch);
  }

  fixtures::ProjectileGame m_world;
  CCharacter* m_ch = nullptr;
};

TEST_F(TimedSpecials, EachListedFrameLaunchesItsSlotOnceThe400msGateIsOpen) {
  const struct {
    uint32_t fighter, frame;
    int32_t kind;  // launched, or 0 for none
  } cases[] = {
      {100, 32, 700}, {101, 31, 700}, {101, 32, 701}, {101, 33, 703}, {101, 35, 704}, {101, 34, 0},
      {106, 31, 701}, {106, 29, 702}, {106, 28, 700}, {104, 30, 700}, {104, 33, 701}, {103, 19, 700},
      {105, 36, 700}, {105, 38, 701}, {107, 30, 700}, {107, 33, 701}, {107, 36, 702}, {107, 34, 703},
      {107, 39, 704}, {108, 27, 700}, {108, 26, 701}, {102, 32, 0},   {102, 30, 0},   {109, 32, 0},
  };
  for (const auto& c : cases) {
    g_launches.clear();
    // 399 ms is one below the gate, so nothing fires.
    AtFrame(c.fighter, c.frame, 399);
    EXPECT_TRUE(g_launches.empty()) << c.fighter << " frame " << c.frame << " under 400 ms";
    AtFrame(c.fighter, c.frame, 400);
    if (c.kind == 0) {
      EXPECT_TRUE(g_launches.empty()) << c.fighter << " frame " << c.frame;
      // A frame with no special leaves the timer untouched.
      EXPECT_EQ(m_ch->m_timer, 400);
      continue;
    }
    ASSERT_EQ(g_launches.size(), 1u) << c.fighter << " frame " << c.frame;
    EXPECT_EQ(g_launches[0].kind, c.kind) << c.fighter << " frame " << c.frame;
    EXPECT_EQ(m_ch->m_timer, 0);
    // Staying on the frame fires nothing more: the gate closed.
    m_world.game->UpdateCharacterSpecials(m_ch);
    EXPECT_EQ(g_launches.size(), 1u);
  }
}

TEST_F(TimedSpecials, ALaunchOfAKindWithoutAMasterSaysWhoseProjectileItWas) {
  m_world.AddPlainMasters();
  // Kind 799 has no master, and the real CreateProjectile replaces the recorder, so the launch
  // throws an ErrorMessage naming the fighter, the slot, the kind and the data file.
  m_ch->SetProjectile(0, 799);
  m_ch->m_launchProjectile = static_cast<LaunchProjectileFn>(CreateProjectile);
  std::string error;
  try {
    AtFrame(100, 32);
  } catch (const ErrorMessage& message) {
    error = message.Text();
  }
  EXPECT_EQ(error, "Requested Projectile Not Found!\nKadrel's projectile 0: kind 799, index 99 in datafiles/pdf/Kadrel.pdf");
}

TEST_F(TimedSpecials, KadrelsFrame23WaitsHalfASecondAndASlotPastTheListIsSkipped) {
  // This frame's gate is 500 ms, not 400.
  AtFrame(100, 23, 499);
  EXPECT_TRUE(g_launches.empty());
  AtFrame(100, 23, 500);
  ASSERT_EQ(g_launches.size(), 1u);
  EXPECT_EQ(g_launches[0].kind, 701);

  g_launches.clear();
  // With the list cut to two slots, slot 4 is out of range: nothing launches, yet the timer still
  // drops to 0.
  m_ch->AllocProjectiles(2);  // Commando's slot 4 is beyond this list
  AtFrame(101, 35);
  EXPECT_TRUE(g_launches.empty());
  EXPECT_EQ(m_ch->m_timer, 0);
  // A null character goes through the call.
  m_world.game->UpdateCharacterSpecials(nullptr);
}

TEST_F(TimedSpecials, BelgrinsRowCrossesTheLevelEvery122Pixels) {
  m_world.game->m_level.m_width = 1000;
  // At width 1000, launches start at x 32 and step 122: 32 + 7 x 122 = 886, and the next, 1008,
  // would be past the edge.
  AtFrame(108, 29);
  std::vector<float> xs;
  for (const Launch& l : g_launches) {
    EXPECT_EQ(l.kind, 702);
    xs.push_back(l.ownerX);
  }
  EXPECT_EQ(xs, (std::vector<float>{32, 154, 276, 398, 520, 642, 764, 886}));
  // The owner is moved for each launch and put back afterwards.
  EXPECT_EQ(m_ch->m_pos.x, 300.0f);  // back where he stood

  // Levels 96 and 64 wide get no launches.
  for (uint32_t width : {96u, 64u}) {
    g_launches.clear();
    m_world.game->m_level.m_width = width;
    AtFrame(108, 29);
    EXPECT_TRUE(g_launches.empty()) << width;
  }
}

TEST_F(TimedSpecials, VessikBurstsNineBallsOnlyWhenHisLastSlotHoldsThem) {
  m_world.AddPlainMasters();
  // With slot 4 holding Explosiveball, nine real projectiles are made and the recorder is
  // bypassed.
  m_ch->SetProjectile(4, ProjectileId(ProjectileKind::Explosiveball));
  AtFrame(107, 39);
  EXPECT_EQ(m_world.CountOf(ProjectileKind::Explosiveball), 9u);
  EXPECT_TRUE(g_launches.empty());
}

TEST_F(TimedSpecials, ValtrinsRingIsNinetyOneShrapnelOfHisOwnWithFivePuffs) {
  m_world.AddPlainMasters();
  AtFrame(103, 30);
  // All 91 shrapnel belong to the fighter, who is also his own owner; the five puff emitters have
  // no owner and sit at x 300, 288, 282, 288 and 300.
  EXPECT_EQ(m_world.CountOf(ProjectileKind::Shrapnel), 91u);
  for (const CSprite& p : m_world.Live()) EXPECT_EQ(p.m_owner, m_ch);
  EXPECT_EQ(m_ch->m_owner, m_ch);
  const auto& emitters = m_world.game->m_particles.Emitters();
  ASSERT_EQ(emitters.size(), 5u);
  const float xs[] = {300, 288, 282, 288, 300};
  int i = 0;
  for (const auto& e : emitters) {
    EXPECT_EQ(e->m_owner, nullptr);
    EXPECT_FLOAT_EQ(e->m_position[0], xs[i++]);
  }
}

TEST_F(TimedSpecials, TorviksNotesFollowHimFromTheirOffsets) {
  AtFrame(109, 39);  // two streams, 80 px cell: offsets (40, 36) in slots 0 and 1
  for (uint32_t s = 0; s < 2; ++s) {
    ASSERT_NE(m_ch->m_emitters[s], nullptr);
    EXPECT_EQ(m_ch->m_emitters[s]->m_owner, m_ch);
    EXPECT_FLOAT_EQ(m_ch->m_emitters[s]->m_offset[0], 40.0f);
    EXPECT_FLOAT_EQ(m_ch->m_emitters[s]->m_offset[1], 36.0f);
  }
  m_ch->SetFacing(1);
  AtFrame(109, 31);  // barf from the mouth: (0, 20) facing left
  ASSERT_NE(m_ch->m_emitters[2], nullptr);
  EXPECT_FLOAT_EQ(m_ch->m_emitters[2]->m_offset[0], 0.0f);
  EXPECT_FLOAT_EQ(m_ch->m_emitters[2]->m_offset[1], 20.0f);
}

// Every sound slot holds a sound that is never loaded: playing one stores its position, so the
// position tells which slots the pass played.
class MatchSounds : public testing::Test {
 protected:
  void SetUp() override {
    // Sound must be marked available or nothing plays.
    m_game->m_soundAvailable = 1;
    m_game->m_net.SetPlayerCount(1);
    m_game->m_players[0].m_character = &m_ch;
    // Position 1000, 2000 becomes 1, 2 at the play scale, which is nonzero, so a played slot
    // shows.
    m_ch.SetPosition(1000.0f, 2000.0f, 0.0f);
    for (uint32_t s = 0; s < NUM_SOUND_SLOTS; ++s) m_ch.m_sounds[s] = &m_sounds[s];
  }
  void TearDown() override {
    // The slots point into this fixture's array and are cleared before both are destroyed.
    for (CSound*& s : m_ch.m_sounds) s = nullptr;
  }
  // Reports the slots whose x is set and resets them, so each call sees only what happened since
  // the last.
  std::vector<uint32_t> Played() {
    std::vector<uint32_t> slots;
    for (uint32_t s = 0; s < NUM_SOUND_SLOTS; ++s) {
      if (m_sounds[s].m_position[0] != 0.0f) slots.push_back(s);
      m_sounds[s].m_position[0] = 0.0f;
    }
    return slots;
  }
  // Returns what PlayAnimationSounds reports: false when the frame did not change.
  bool At(uint32_t kind, uint32_t frame) {
    m_ch.SetKind(static_cast<int32_t>(kind));
    m_ch.m_frame = frame;
    return m_game->PlayAnimationSounds(0, &m_ch);
  }

  std::unique_ptr<CGameObject> m_game = std::make_unique<CGameObject>();
  CCharacter m_ch;
  CSound m_sounds[NUM_SOUND_SLOTS];
};

TEST_F(MatchSounds, FramesPlayTheirSlotsOncePerChangeOfFrame) {
  const struct {
    uint32_t fighter, frame;
    std::vector<uint32_t> played;
  } cases[] = {
      {100, 8, {15}},  {103, 8, {15}},  {108, 8, {15}},  {109, 8, {15}},  {103, 4, {44}},  {100, 4, {}},
      {100, 11, {23}}, {103, 11, {35}}, {108, 26, {65}}, {104, 26, {50}}, {108, 29, {71}}, {101, 34, {71}},
      {102, 36, {53}}, {106, 36, {68}}, {105, 37, {65}}, {104, 38, {71}}, {108, 30, {}},
      {kFirstFighterType + kFighterTypeCount, 8, {}},  // past the roster
  };
  for (const auto& c : cases) {
    // Visiting frame 1 first makes the case's frame a change; its sounds are discarded.
    At(c.fighter, 1);
    Played();
    At(c.fighter, c.frame);
    EXPECT_EQ(Played(), c.played) << c.fighter << " frame " << c.frame;
    EXPECT_FALSE(At(c.fighter, c.frame)) << "the frame did not change";
    EXPECT_TRUE(Played().empty());
  }
  // The scale: a thousandth of a pixel.
  At(100, 1);
  At(100, 8);
  // 1000 and 2000 become 1 and 2.
  EXPECT_FLOAT_EQ(m_sounds[15].m_position[0], 1.0f);
  EXPECT_FLOAT_EQ(m_sounds[15].m_position[1], 2.0f);
}

TEST_F(MatchSounds, ArmedSoundsPlayOncePerPassageAndFlagsWaitForANewFrame) {
  // Slot 1's arm flag plays slot 32 once and is cleared.
  m_ch.m_soundArmed[1] = 1;
  At(100, 5);
  EXPECT_EQ(Played(), std::vector<uint32_t>{32});
  EXPECT_EQ(m_ch.m_soundArmed[1], 0);
  At(100, 1);
  // Coming back to frame 5 from frame 1 plays nothing, because the flag stays off.
  EXPECT_FALSE(At(100, 5)) << "not armed again";
  EXPECT_TRUE(Played().empty());

  // Food eaten while the frame stays: heard at the next change of frame, before the frame's sound.
  m_ch.m_ateFood = 1;
  m_ch.m_ateBadFood = 1;
  m_ch.m_bounced = 1;
  m_ch.m_soundFlagA = 1;
  EXPECT_FALSE(At(100, 5));
  EXPECT_TRUE(Played().empty());
  EXPECT_TRUE(At(100, 8));
  // The four flags play slots 2, 14, 22 and 25 along with the frame's 15, and all four are
  // cleared.
  EXPECT_EQ(Played(), (std::vector<uint32_t>{2, 14, 15, 22, 25}));
  EXPECT_EQ(m_ch.m_ateFood + m_ch.m_ateBadFood + m_ch.m_bounced + m_ch.m_soundFlagA, 0);
}

TEST_F(MatchSounds, ATauntIsServedByItsSoundAndWithoutSoundCountsAsServed) {
  m_ch.m_tauntRequest = 2;
  // Request 2 plays slot 20, and the request then reads 5.
  At(100, 9);
  EXPECT_EQ(Played(), std::vector<uint32_t>{20});
  EXPECT_EQ(m_ch.m_tauntRequest, 5u);
  At(100, 10);
  EXPECT_TRUE(Played().empty()) << "served once";

  m_ch.m_tauntRequest = 3;
  m_game->m_soundAvailable = 0;
  EXPECT_FALSE(At(100, 13));
  // With sound off, UpdateSound still moves request 3 to 6, as if it had been served.
  m_game->UpdateSound();
  EXPECT_EQ(m_ch.m_tauntRequest, 6u);
}

TEST_F(MatchSounds, TheListenerFollowsTheLocalFighterWhenTheLastPlayerMadeASound) {
  CCharacter other;
  other.SetKind(100);
  m_game->m_players[1].m_character = &other;
  m_game->m_net.SetPlayerCount(2);
  m_ch.SetKind(100);
  m_ch.m_frame = 8;  // the local fighter makes a sound, the last player none
  other.m_frame = 1;
  platform::ClearRecordedMessageBoxes();
  m_game->UpdateSound();
  // The last player, on frame 1, made no sound, so the listener stays at 0.
  EXPECT_EQ(m_game->m_soundManager.m_listenerPosition[0], 0.0f);
  other.m_frame = 8;
  m_game->UpdateSound();
  // Once that player sounds, the listener goes to the local fighter's 1000, 2000 scaled by a
  // hundredth.
  EXPECT_FLOAT_EQ(m_game->m_soundManager.m_listenerPosition[0], 10.0f);
  EXPECT_FLOAT_EQ(m_game->m_soundManager.m_listenerPosition[1], 20.0f);
}

// Runs in its own process under the environment that RunChild sets; it exits 0 only when the two
// updates showed exactly one message box, for the missing music, and 3 otherwise.
const bool kDiskChild = fixtures::RegisterChild("match-sounds-disk", [] {
  fixtures::TempDir dir;
  fixtures::ScopedChdir chdir(dir.Path());
  auto game = std::make_unique<CGameObject>();
  game->m_soundManager.Init();
  // A one-channel, 16-bit, 22050 Hz square wave, loaded below into slot 15 for frame 8.
  fixtures::WriteFile("./beep.wav", fixtures::MakeWave(1, 16, 22050, fixtures::SquareWave16(4410)));
  CCharacter ch;
  ch.SetKind(104);
  ch.m_sounds[15] = game->m_soundManager.AddSound("./beep.wav");
  game->m_soundAvailable = 1;
  game->m_net.SetPlayerCount(1);
  game->m_players[0].m_character = &ch;
  ch.m_frame = 8;
  game->UpdateSound();  // no music file: reported once
  // Gives the sound time to reach the device before the second update and the audio stop.
  std::this_thread::sleep_for(300ms);
  game->UpdateSound();
  platform::StopAudioForTest();
  ch.m_sounds[15] = nullptr;
  return platform::RecordedMessageBoxes().size() == 1 ? 0 : 3;
});

TEST(MatchSoundOutput, AFightersFrameSoundReachesTheOutputDevice) {
  fixtures::TempDir dir;
  const std::string output = dir / "out.raw";
  // SDL's disk driver writes what is played into the named file instead of to a speaker.
  ASSERT_EQ(fixtures::RunChild("match-sounds-disk", {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", output}}), 0);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(platform::ReadWholeFile(output, bytes));
  const std::size_t loud = fixtures::CountLoudSamples(bytes);
  // The sample count is the byte count halved, as 16-bit samples; more than 4000 loud ones show
  // the sound was output.
  EXPECT_GT(loud, 4000u) << "of " << bytes.size() / 2 << " samples";
}

}  // namespace
