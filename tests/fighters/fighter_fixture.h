#pragma once
#include <gtest/gtest.h>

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
    ch.SetNumFrames(40);
    for (uint32_t i = 0; i < 40; ++i) ch.SetFrameTiming(i, 0, 100);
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
