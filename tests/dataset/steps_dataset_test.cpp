// A fighter beside a step of the default data set: a pose that reaches further than the one it
// stood in never leaves its body inside the step.
#include <gtest/gtest.h>

#include "dataset_fixture.h"
#include "fixtures/scripted_match.h"
#include "fixtures/temp_dir.h"
#include "world/roster/fighter_roster.h"

namespace {

struct Edges {
  float left, right, top, bottom;
};

// The world edges of the fighter's body as its facing puts it.
Edges BodyEdges(const CCharacter& ch) {
  CollisionBox stored, box;
  EXPECT_TRUE(ch.GetBodyBox(0, stored));
  box = stored;
  if (ch.m_facing) MirrorBox(box, stored, ch.m_cellWidth);
  return {ch.m_pos.x + box.left, ch.m_pos.x + box.right, ch.m_pos.y + box.top, ch.m_pos.y + box.bottom};
}

void Keys(PlayerSlot& slot, uint32_t held, uint32_t pressed) {
  held |= pressed;
  slot.m_held = CommandWord(held ? CommandWord::kValid | held : 0, 0);
  slot.m_pressed = CommandWord(pressed ? CommandWord::kValid | pressed : 0, 0);
}

// A dodge carries a fighter backwards: one that dodges into a step stands flush against it with
// its back to it. Its crouch reaches some 10 px further back, wholly below the step's top, and is
// put out of the step, whichever side the step is on.
TEST(DefaultDataSet, AFighterCrouchingWithItsBackFlushAgainstAStepEndsOutOfIt) {
  fixtures::ScopedChdir chdir(dataset_test::DataDir());
  // Map1's ground has its top at 768; 64 px kerbs stand on it at x 384 to 512 and 640 to 768.
  constexpr float kGroundTop = 768;
  struct Side {
    const char* what;
    uint32_t dodge;
    float startX, kerbLeft, kerbRight;
  };
  const Side sides[] = {{"the step on the right", CommandWord::kRight, 250, 384, 512},
                        {"the step on the left", CommandWord::kLeft, 790, 640, 768}};
  for (const FighterType fighter : {FighterType::Kadrel, FighterType::Grisholt}) {
    for (const Side& side : sides) {
      SCOPED_TRACE(testing::Message() << FactsOf(fighter).name << ", " << side.what);
      fixtures::ScriptedMatch match;
      ASSERT_TRUE(match.Ok());
      CGameObject& game = match.Game();
      match.Load({fighter}, "Map1", FULL_HEALTH);
      PlayerSlot& slot = game.m_players[0];
      slot.m_state.mode = MODE_SERIAL_KILLER;  // alone in a kill race nobody wins: the match runs on
      game.m_match.m_killLimit = 1;
      CCharacter& ch = *slot.m_character;
      while (game.m_match.m_countdownMs < COUNTDOWN_MS) match.Frame();
      ch.PlaceStill(side.startX, kGroundTop + 1 - BodyEdges(ch).bottom + ch.m_pos.y, 0);
      for (int f = 0; f < 30; ++f) match.Frame();

      Keys(slot, side.dodge | CommandWord::kParry, side.dodge | CommandWord::kParry);
      match.Frame();
      Keys(slot, 0, 0);
      for (int f = 0; f < 60; ++f) match.Frame();
      ASSERT_EQ(ch.m_machine.CurrentState(), FighterState::Stand);
      const Edges stood = BodyEdges(ch);
      ASSERT_FLOAT_EQ(side.dodge == CommandWord::kRight ? stood.right + 1 : stood.left - 1,
                      side.dodge == CommandWord::kRight ? side.kerbLeft : side.kerbRight)
          << "flush against the step";

      Keys(slot, CommandWord::kDown, CommandWord::kDown);
      for (int f = 0; f < 30; ++f) {
        match.Frame();
        Keys(slot, CommandWord::kDown, 0);
        ASSERT_EQ(ch.m_machine.CurrentState(), FighterState::Crouch);
        const Edges crouched = BodyEdges(ch);
        EXPECT_TRUE(crouched.right <= side.kerbLeft || crouched.left >= side.kerbRight)
            << "body " << crouched.left << " to " << crouched.right << " on frame " << f;
        EXPECT_FLOAT_EQ(crouched.bottom, kGroundTop + 1) << "on frame " << f;
      }
    }
  }
}

}  // namespace
