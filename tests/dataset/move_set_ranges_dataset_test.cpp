// Each fighter's sheet holds every frame its move set shows, in the looks the data set drew.
#include <gtest/gtest.h>

#include <utility>

#include "dataset/fighters.h"
#include "fighters/move_set_template.h"

namespace {

using dataset::Move;

// Pairs each fighter state the game animates with the move whose frame range the data set drew for
// it; every pair is checked for every fighter.
const std::pair<FighterState, Move> kStateLooks[] = {
    {FighterState::Stand, Move::Stand},
    {FighterState::Walk, Move::Walk},
    {FighterState::Aerial, Move::Aerial},
    {FighterState::Parry, Move::Parry},
    {FighterState::Crouch, Move::Crouch},
    {FighterState::Dodge, Move::Dodge},
    {FighterState::Taunt, Move::Taunt},
    {FighterState::Damaged, Move::Damaged},
    {FighterState::Dead, Move::Dead},
    {FighterState::Frozen, Move::Frozen},
    {FighterState::NormalStandAttack, Move::NormalStand},
    {FighterState::StrongStandAttack, Move::StrongStand},
    {FighterState::NormalUpAttack, Move::NormalUp},
    {FighterState::AerialUpAttack, Move::AerialUp},
    {FighterState::AerialDownAttack, Move::AerialDown},
    {FighterState::AerialForwardAttack, Move::AerialForward},
    {FighterState::CrouchingForwardAttack, Move::CrouchForward},
    {FighterState::SpecialAttack1, Move::Special1},
    {FighterState::SpecialAttack2, Move::Special2},
    {FighterState::SpecialAttack3, Move::Special3},
    {FighterState::AerialSpecialAttack, Move::AerialSpecial},
    {FighterState::BestSpecialAttack, Move::Best},
};

TEST(DefaultDataSet, SheetsHoldTheRangesOfTheGamesMoveSets) {
  for (const dataset::FighterDef& def : dataset::Fighters()) {
    SCOPED_TRACE(def.name);
    const FighterParams& params = ParamsOf(static_cast<uint32_t>(def.id));
    // The move set's frame count may not exceed the sheet's frame count, so no range can reach
    // past the sheet.
    EXPECT_LE(MoveSetFrameCount(static_cast<uint32_t>(def.id)), static_cast<uint32_t>(def.numFrames));
    for (const auto& [state, move] : kStateLooks) {
      const AnimRange& game = params.animRanges[StateId(state)];
      const dataset::FrameRange& drawn = def.ranges[static_cast<size_t>(move)];
      SCOPED_TRACE(static_cast<int>(state));
      // A negative first frame marks a move the sheet lacks, and the game's range must be unset
      // exactly then; a mismatch ends the whole test, not just this fighter.
      ASSERT_EQ(game.set, drawn.first >= 0);
      if (!game.set) continue;
      // Both ends must match as numbers; for example, a game range of 12 to 17 needs a drawn range
      // of 12 to 17.
      EXPECT_EQ(static_cast<int>(game.first), drawn.first);
      EXPECT_EQ(static_cast<int>(game.last), drawn.last);
    }
  }
}

}  // namespace
