#pragma once
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "fighters/fighter_state_machine.h"
#include "fighters/kadrel.h"
#include "fighters/move_set_template.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "world/character.h"
#include "world/player_slot.h"

// One Kadrel on the ground under a test-controlled clock, driven frame by frame through his
// machine the way the player slot's update does (without moving or animating the sprite, so each
// test sets the contact record and the animation's end itself).
class FighterTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kStart = 100000;
  static constexpr uint32_t V = CommandWord::kValid;
  static constexpr uint32_t kUp = CommandWord::kUp;
  static constexpr uint32_t kDown = CommandWord::kDown;
  static constexpr uint32_t kLeft = CommandWord::kLeft;
  static constexpr uint32_t kRight = CommandWord::kRight;
  static constexpr uint32_t kAttack = CommandWord::kAttack;
  static constexpr uint32_t kSpecial = CommandWord::kSpecial;
  static constexpr uint32_t kParry = CommandWord::kParry;

  void SetUp() override {
    platform::SetClockForTest(kStart);
    platform::SeedRand(7);
    KadrelBestHold() = KadrelHold{};
    // As many frames as the longest sheet of the roster (Torvik's best special ends on frame 40).
    ch.SetNumFrames(41);
    for (uint32_t i = 0; i < 41; ++i) ch.SetFrameTiming(i, 0, 100);
    ch.SetKind(100);
    ch.m_contact = CollisionState();
    ch.m_health = 200;
    ch.m_energy = 100;
    ch.SetVelocity(0.0f, 0.0f);
    ch.m_facing = 0;
    ch.m_expired = 0;
    ch.m_ateFood = ch.m_ateFavoriteFood = ch.m_ateBadFood = 0;
    ch.m_tauntRequest = 0;
    slot.Reset();
    ch.m_speed = 30;
    ch.m_lives = 3;
    ch.m_favoriteFood = 203;
    slot.m_character = &ch;
    slot.m_fighterId = 100;
    ch.m_machine.BuildForType(100, &slot);
    ch.m_contact.onGround = 1;
    Hold(0);
  }
  void TearDown() override {
    platform::ReleaseClockForTest();
  }

  // Starts over as another fighter, standing on the ground with this health and energy, the costs
  // of the specials (attack entries 8 to 12) set to 10, 15, 20, 25 and 30.
  void Fresh(FighterType type, int32_t health = 200, int32_t energy = 100) {
    ch.SetKind(static_cast<int32_t>(type));
    slot.m_fighterId = TypeId(type);
    ch.m_contact = CollisionState();
    ch.m_contact.onGround = 1;
    ch.m_health = health;
    ch.m_energy = energy;
    ch.SetVelocity(0.0f, 0.0f);
    ch.m_facing = 0;
    for (uint32_t entry = 8; entry <= 12; ++entry) ch.m_attacks[entry].energyCost = static_cast<int32_t>(entry - 8) * 5 + 10;
    Hold(0);
    ch.m_machine.BuildForType(TypeId(type), &slot);
  }
  // Takes the fighter from Stand into Walk (right held), Aerial (a jump, up held) or Crouch.
  void Reach(FighterState state) {
    if (state == FighterState::Walk) PressFrame(kRight);
    if (state == FighterState::Aerial) PressFrame(kUp);
    if (state == FighterState::Crouch) PressFrame(kDown);
    ASSERT_EQ(State(), state);
  }
  // Runs a state's enter handler alone and tells the range it set.
  std::pair<uint32_t, uint32_t> RangeOf(FighterState state) {
    ch.SetAnimationRange(39, 39);
    if (StateHandler enter = ch.m_machine.m_states[StateId(state)].m_enter) enter(&slot);
    return {ch.m_firstFrame, ch.m_lastFrame};
  }

  // One move entered by command words: from Stand, or from a state Reach() gets to, the keys go
  // down in one frame; then the state, its frames, health and energy.
  struct Entry {
    const char* what;
    FighterState from;
    uint32_t keys;
    int32_t startHealth;
    FighterState to;
    uint32_t first, last;
    int32_t health, energy;
  };
  void CheckEntries(FighterType type, const std::vector<Entry>& entries) {
    for (const Entry& e : entries) {
      SCOPED_TRACE(e.what);
      Fresh(type, e.startHealth);
      if (e.from != FighterState::Stand) Reach(e.from);
      PressFrame(e.keys);
      EXPECT_EQ(State(), e.to);
      EXPECT_EQ(ch.m_firstFrame, e.first);
      EXPECT_EQ(ch.m_lastFrame, e.last);
      EXPECT_EQ(ch.m_health, e.health);
      EXPECT_EQ(ch.m_energy, e.energy);
    }
  }

  FighterState State() const { return ch.m_machine.CurrentState(); }
  // Keys that went down this frame (and are held).
  void Press(uint32_t keys, uint32_t alsoHeld = 0) {
    slot.m_held = CommandWord(keys | alsoHeld ? V | keys | alsoHeld : 0, 0);
    slot.m_pressed = CommandWord(keys ? V | keys : 0, 0);
  }
  // Keys held from an earlier frame.
  void Hold(uint32_t keys) {
    slot.m_held = CommandWord(keys ? V | keys : 0, 0);
    slot.m_pressed = CommandWord();
  }
  void Frame() {
    ch.m_forceX = 0.0f;
    ch.m_machine.Update(&slot);
  }
  // One frame with the given keys newly pressed, then they stay held.
  void PressFrame(uint32_t keys) {
    Press(keys);
    Frame();
    Hold(keys);
  }
  void Advance(uint32_t ms) { platform::AdvanceClockForTest(ms); }
  static uint32_t Now() { return timeGetTime(); }

  CCharacter ch;
  PlayerSlot slot;
};
