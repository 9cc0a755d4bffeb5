// Every row of the roster has its entry in each service that serves fighters one by one: the
// menus' and the network's choice, the computer player's generator and climb, the head-up
// display's icon, the frame sounds and the timed specials.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "fighters/ai/ai.h"
#include "fixtures/hud_on_device.h"
#include "fixtures/media_files.h"
#include "fixtures/projectile_game.h"
#include "match/timed_specials.h"
#include "world/roster/fighter_roster.h"

namespace {

std::vector<int32_t> g_launched;
void RecordLaunch(int32_t kind, CSprite*, float, float, float, float) { g_launched.push_back(kind); }

class RosterServices : public testing::Test, public fixtures::HudOnDevice {
 protected:
  void SetUp() override {
    // Each fighter's icon in a red of its own.
    for (uint32_t i = 0; i < kFighterTypeCount; ++i) {
      const auto red = static_cast<uint8_t>(10 + 20 * i);
      fixtures::WriteFile(IconPictureOf(kFighterRoster[i]),
                          fixtures::MakeBmp24(256, 128, [red](int, int) { return fixtures::Rgba{red, 0, 0, 255}; }));
    }
    ASSERT_TRUE(Start("roster test"));
  }

  // The icon's colour on the panel of a fighter of the type, at the middle of the icon.
  uint32_t IconPixel(uint32_t type) {
    character.m_kind = static_cast<int32_t>(type);
    gfx.Clear(0, 0, 0);
    Draw(7);
    return Pixel(40, 48) & 0xFFFFFF;
  }

  // The first command a computer player of the type plans to climb to a ledge 120 pixels up.
  static QueuedCommand Climb(CLevel& level, CCharacter& climber, uint32_t type) {
    level.m_graph.SetNode(0, 0, 400, 500);
    level.m_graph.SetNode(1, 500, 600, 380);
    climber.m_frame = 0;
    climber.SetPosition(60.0f, 381.0f, 0.0f);  // the feet at (100, 501), on node 0
    CAI ai;
    ai.Init(&level);
    ai.m_ownCharacter = &climber;
    ai.m_fighterType = type;
    if (!ai.StepAlongPath(1, -1) || ai.m_commandQueue.size() < 2) return {};
    return ai.m_commandQueue[1];
  }

  // The specials a fighter of the type fires over the frames of its sheet, with a projectile list
  // of as many slots as its row names: the frames that fired and the kinds launched.
  static std::vector<uint32_t> FireSpecials(fixtures::ProjectileGame& world, CCharacter& ch, const FighterFacts& row) {
    ch.SetKind(static_cast<int32_t>(TypeId(row.type)));
    ch.AllocProjectiles(row.projectileSlots);
    for (uint32_t k = 0; k < row.projectileSlots; ++k) {
      ch.SetProjectile(k, FIRST_PROJECTILE_KIND + static_cast<int32_t>(k));
    }
    ch.m_launchProjectile = RecordLaunch;
    std::vector<uint32_t> fired;
    for (uint32_t frame = 0; frame < MoveSetFrameCount(TypeId(row.type)); ++frame) {
      ch.m_frame = frame;
      ch.m_timer = 1000;
      world.game->UpdateCharacterSpecials(&ch);
      if (ch.m_timer == 0) fired.push_back(frame);
    }
    return fired;
  }
};

TEST_F(RosterServices, EveryFighterHasItsEntryInEachService) {
  fixtures::ProjectileGame world;
  world.AddPlainMasters();
  CCharacter& ch = world.AddCharacter(0, 300.0f, 400.0f);
  std::set<AIInputGenerator> generators;
  std::set<uint32_t> icons;
  for (uint32_t i = 0; i < kFighterTypeCount; ++i) {
    const FighterFacts& row = kFighterRoster[i];
    const uint32_t type = TypeId(row.type);
    SCOPED_TRACE(row.name);

    // The menus and the network peers take it as a choice.
    EXPECT_TRUE(IsFighterChoice(i));
    EXPECT_EQ(NearestFighterChoice(static_cast<int32_t>(i)), i);

    // A computer player gets a generator of its own and climbs with a jump of at least a frame.
    const AIInputGenerator generator = InputGeneratorFor(type);
    EXPECT_NE(generator, nullptr);
    EXPECT_TRUE(generators.insert(generator).second);
    const QueuedCommand jump = Climb(world.game->m_level, ch, type);
    EXPECT_EQ(jump.command, AICommand::Jump);
    EXPECT_GE(jump.frames, 1u);

    // Its panel shows its own icon.
    const uint32_t icon = IconPixel(type);
    EXPECT_NE(icon, 0u);
    EXPECT_TRUE(icons.insert(icon).second);

    // Its sheet plays sounds.
    bool sounds = false;
    FrameSound sound{};
    for (uint32_t frame = 0; frame < MoveSetFrameCount(type); ++frame) sounds |= FrameSoundOf(type, frame, &sound);
    EXPECT_TRUE(sounds);

    // Each of its timed specials fires on its frame, and every launch comes from its own list.
    g_launched.clear();
    const std::vector<uint32_t> fired = FireSpecials(world, ch, row);
    std::vector<uint32_t> listed;
    for (uint32_t frame = 0; frame < kEventFrames; ++frame) {
      if (row.timedSpecials.At(frame).action != SpecialAction::Nothing) listed.push_back(frame);
    }
    EXPECT_EQ(fired, listed);
    for (int32_t kind : g_launched) {
      EXPECT_GE(kind, FIRST_PROJECTILE_KIND);
      EXPECT_LT(kind, FIRST_PROJECTILE_KIND + static_cast<int32_t>(row.projectileSlots));
    }
  }
  // Nothing past the last row is a fighter.
  EXPECT_FALSE(IsFighterChoice(kFighterTypeCount));
  EXPECT_EQ(NearestFighterChoice(static_cast<int32_t>(kFighterTypeCount)), kFighterTypeCount - 1);
  EXPECT_EQ(FindFighter(kFirstFighterType + kFighterTypeCount), nullptr);
}

}  // namespace
