/*
 * Tests CCharacter: its starting values, its index checks, Init from a sprite and a profile,
 * ClearWhole, and one update step run through a PlayerSlot. Bad indexes come out as thrown
 * ErrorMessage texts, which ThrownText turns into strings so that each case compares plain text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/error_message.h"
#include "world/character.h"
#include "world/player_slot.h"

namespace {

// Returns a fixed marker when the action returns normally, so a missing throw fails the comparison
// and does not escape the test.
std::string ThrownText(void (*action)(CCharacter&), CCharacter& c) {
  try {
    action(c);
  } catch (const ErrorMessage& message) {
    return message.Text();
  }
  return "(nothing thrown)";
}

// A new character has no projectile table, and every attack entry has type 2 with zero angle,
// knockback, damage and energy cost.
TEST(Character, ANewCharacterIsAtFullStrengthWithUntypedAttacks) {
  CCharacter c;
  EXPECT_EQ(c.m_health, 200);
  EXPECT_EQ(c.m_energy, 100);
  EXPECT_EQ(c.m_timer, 400);
  EXPECT_EQ(c.m_favoriteFood, 666);
  EXPECT_EQ(c.m_droppedFood, 666);
  EXPECT_EQ(c.m_kind, KIND_NONE);
  EXPECT_EQ(c.GetNumProjectiles(), 0u);
  for (const AttackInfo& a : c.m_attacks) {
    EXPECT_EQ(a.type, 2);
    EXPECT_EQ(a.angle, 0);
    EXPECT_EQ(a.knockBack, 0);
    EXPECT_EQ(a.rawDamage, 0);
    EXPECT_EQ(a.energyCost, 0);
  }
}

// Get and Set throw with no table allocated, Set with its own text; an index equal to the count is
// out of range; attack index 13 is rejected, while 12 is accepted below.
TEST(Character, BadIndexesThrowTheirMessages) {
  struct Case {
    void (*action)(CCharacter&);
    const char* text;
  } cases[] = {
      {[](CCharacter& c) { c.SetProjectile(0, 700); },
       "(CCharacter::SetProjectile) ERROR BAD INDEX, THERE ARE NO PROJECTILES ALLOCATED"},
      {[](CCharacter& c) { c.GetProjectile(0); }, "(CCharacter::GetProjectile) ERROR BAD INDEX"},
      {[](CCharacter& c) {
         c.AllocProjectiles(2);
         c.SetProjectile(2, 700);
       },
       "(CCharacter::SetProjectile) ERROR BAD INDEX"},
      {[](CCharacter& c) {
         c.AllocProjectiles(2);
         c.GetProjectile(2);
       },
       "(CCharacter::GetProjectile) ERROR BAD INDEX"},
      {[](CCharacter& c) { c.SetAttackInfo(13, 1, 0, 0); }, "(CCharacter::SetAttackInfo) ERROR BAD INDEX"},
  };
  for (const Case& test : cases) {
    // A fresh character for each case, so a table allocated in one case cannot affect the next.
    CCharacter c;
    EXPECT_EQ(ThrownText(test.action, c), test.text);
  }
}

TEST(Character, InitFillsStatsTextsAndAnEmptyProjectileTable) {
  CCharacter c;
  c.m_droppedFood = 3;
  SpriteInit sprite;
  sprite.numFrames = 4;
  sprite.cellWidth = 96;
  sprite.cellHeight = 128;
  sprite.kind = 109;
  sprite.mass = 80;
  // Text fields as they come from a file: the name fills its field without a terminating zero.
  char name[CHARACTER_NAME_SIZE];
  // The name fills its whole field with no terminating zero; FixedText copies at most that many
  // characters, and Init keeps one less than the field, 63 here.
  std::memset(name, 'N', sizeof(name));
  const std::string bio(9000, 'b');
  CharacterProfile profile;
  profile.name = FixedText(name, sizeof(name));
  profile.strength = 7;
  profile.speed = 11;
  profile.defense = 5;
  profile.style = "Brawler";
  profile.favoriteFood = 203;
  profile.bio = bio;
  profile.endStory = "The end.";
  profile.numProjectiles = 3;
  c.Init(sprite, profile);
  EXPECT_EQ(std::string(c.m_name), std::string(63, 'N'));
  EXPECT_STREQ(c.m_style, "Brawler");
  // The 9000-character bio is cut to 8191 characters.
  EXPECT_EQ(std::string(c.m_bio).size(), 8191u);
  EXPECT_STREQ(c.m_endStory, "The end.");
  EXPECT_EQ(c.GetStrength(), 7);
  EXPECT_EQ(c.m_speed, 11);
  EXPECT_EQ(c.GetDefense(), 5);
  EXPECT_EQ(c.m_favoriteFood, 203);
  // Init sets m_droppedFood back to 666, although it was 3 before the call.
  EXPECT_EQ(c.m_droppedFood, 666);
  EXPECT_EQ(c.m_kind, 109);
  EXPECT_EQ(c.GetNumProjectiles(), 3u);
  c.SetProjectile(2, 705);
  EXPECT_EQ(c.GetProjectile(2), 705);

  profile.numProjectiles = 0;
  // Re-initialising with zero projectiles drops the earlier table, so index 0 throws again.
  c.Init(sprite, profile);
  EXPECT_THROW(c.GetProjectile(0), ErrorMessage);
  // FixedText stops at an embedded zero even when the given length is longer.
  EXPECT_EQ(FixedText("ab\0cd", 5), "ab");
}

TEST(Character, ClearingWholeZeroesTheTimerAndTheAttackTypes) {
  CCharacter c;
  c.AllocProjectiles(2);
  c.SetAttackInfo(12, 1, 45, 3.5f);
  EXPECT_EQ(c.Attack(12).angle, 45);
  // Unlike the constructor, which sets each attack type to 2, ClearWhole zeroes the attack types
  // along with the timer, health, both foods and the kind, and frees the projectile table.
  c.ClearWhole();
  EXPECT_EQ(c.m_timer, 0);
  EXPECT_EQ(c.m_health, 0);
  EXPECT_EQ(c.m_favoriteFood, 0);
  EXPECT_EQ(c.m_droppedFood, 0);
  EXPECT_EQ(c.m_kind, 0);
  EXPECT_EQ(c.GetNumProjectiles(), 0u);
  for (const AttackInfo& a : c.m_attacks) EXPECT_EQ(a.type, 0);
}

TEST(CharacterUpdate, AStepWithoutAMachineMovesCountsAndAppliesThePushOnce) {
  CCharacter c;
  SpriteInit sprite;
  sprite.numFrames = 1;
  sprite.x = 100;
  sprite.y = 50;
  sprite.kind = 100;
  c.Init(sprite, CharacterProfile{});
  c.SetVelocity(1, 0);
  c.m_forceX = 9;  // left over from an earlier frame: cleared first
  c.m_pushX = 111;
  PlayerSlot slot;
  slot.m_character = &c;
  // Worked example: the step adds 112 to the timer (400 to 512), clears m_forceX, adds m_pushX
  // once to the velocity (1 + 111 = 112), moves x from 100 to 212 and sets the push back to 0. The
  // second step keeps the velocity at 112 and takes the timer to 624.
  slot.UpdateCharacter(112);
  EXPECT_EQ(c.m_timer, 512);
  EXPECT_FLOAT_EQ(c.m_velocity[0], 112);
  EXPECT_FLOAT_EQ(c.m_pos.x, 212);
  EXPECT_EQ(c.m_pushX, 0);
  slot.UpdateCharacter(112);
  EXPECT_FLOAT_EQ(c.m_velocity[0], 112);  // the push acted in one frame only
  EXPECT_EQ(c.m_timer, 624);
}

}  // namespace
