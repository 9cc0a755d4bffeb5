// Command words enter every fighter's moves on the frames of its sheet at their costs: one table,
// and every row of the roster must have its entries in it.
#include <algorithm>
#include <iterator>
#include <vector>

#include "fighter_fixture.h"

namespace {

using F = FighterState;

// Special costs in the fixture: 10, 15, 20, 25 (aerial) and 30 (best); a special pays cost + 1.
TEST_F(FighterTest, CommandWordsEnterEachFightersMovesOnTheirFramesAtTheirCosts) {
  // One fighter's expectations: the type that a roster row is matched on, the name its state
  // machine must carry, and the entries handed to CheckEntries for that type.
  struct Fighter {
    // This is the key the roster loop searches the table by. It is compared with each roster row's
    // type.
    FighterType type;
    // This is the expected value of ch.m_machine.m_name once this fighter's entries have been
    // checked.
    const char* machineName;
    // Read against the fixture's costs, the numbers in each entry line up as follows: a label, the
    // state the press is made from, the keys held, the health before, the state expected, two
    // sheet frames, the health after and the energy after. Energy is 100 before each row. A
    // special leaves 100 - (10 + 1) = 89, then 84, 79 and 74 for the next specials. The best
    // special leaves 100 - 30 = 70. A row that ends in its starting state keeps 100.
    std::vector<Entry> entries;
  };
  // There is one row per fighter, in any order, since each row is found by type. The Commando's
  // pair of rows pins the half-health limit: he enters his best special at 100 health but stays in
  // Stand at 101. Gris Holt's heal shows only below full health. At 150 health, the 11 energy his
  // first special pays comes back as 11 health, giving 161. At 200 the same special heals nothing.
  // Valtrin's air special leaves him in Aerial with his energy untouched.
  const Fighter fighters[] = {
      {FighterType::Kadrel,
       "Kadrel's State Machine",
       {
           {"special", F::Stand, kSpecial, 200, F::SpecialAttack1, 30, 31, 200, 89},
           {"left and special", F::Stand, kLeft | kSpecial, 200, F::SpecialAttack2, 32, 33, 200, 84},
           {"down and special while crouching", F::Crouch, kDown | kSpecial, 200, F::SpecialAttack3, 34, 34, 200, 79},
           {"special in the air", F::Aerial, kSpecial, 200, F::AerialSpecialAttack, 22, 23, 200, 74},
           {"attack and special at half health", F::Stand, kAttack | kSpecial, 90, F::BestSpecialAttack, 35, 36, 90,
            70},
           {"up and special: his stance, on the Stand frames", F::Stand, kUp | kSpecial, 200, F::SpecialAttack4, 0, 1,
            200, 100},
       }},
      {FighterType::Commando,
       "Dastrel's State Machine",
       {
           {"special", F::Stand, kSpecial, 200, F::SpecialAttack1, 30, 31, 200, 89},
           {"right and special", F::Stand, kRight | kSpecial, 200, F::SpecialAttack2, 32, 32, 200, 84},
           {"down and special while walking", F::Walk, kDown | kSpecial, 200, F::SpecialAttack3, 32, 32, 200, 79},
           {"special in the air: entry 11's cost", F::Aerial, kSpecial, 200, F::AerialSpecialAttack, 33, 33, 200, 74},
           {"attack and special at half health", F::Stand, kAttack | kSpecial, 100, F::BestSpecialAttack, 34, 35, 100,
            70},
           {"attack and special above half health", F::Stand, kAttack | kSpecial, 101, F::Stand, 0, 1, 101, 100},
           {"up and special: no fourth special", F::Stand, kUp | kSpecial, 200, F::Stand, 0, 1, 200, 100},
           {"down and attack in the air", F::Aerial, kDown | kAttack, 200, F::AerialDownAttack, 24, 25, 200, 100},
       }},
      {FighterType::ElderTavin,
       "Elder Tavin's State Machine",
       {
           {"special at full health: the heal does nothing", F::Stand, kSpecial, 200, F::SpecialAttack1, 30, 30, 200,
            100},
           {"left and special", F::Stand, kLeft | kSpecial, 200, F::SpecialAttack2, 31, 33, 200, 84},
           {"down and special while crouching", F::Crouch, kDown | kSpecial, 200, F::SpecialAttack3, 34, 35, 200, 79},
           {"special in the air", F::Aerial, kSpecial, 200, F::AerialSpecialAttack, 36, 36, 200, 74},
           {"attack and special at half health", F::Stand, kAttack | kSpecial, 90, F::BestSpecialAttack, 37, 39, 90,
            70},
           {"up and special: no fourth special", F::Stand, kUp | kSpecial, 200, F::Stand, 0, 1, 200, 100},
       }},
      {FighterType::Valtrin,
       "Valtrin's State Machine",
       {
           {"special", F::Stand, kSpecial, 200, F::SpecialAttack1, 27, 29, 200, 89},
           {"left and special", F::Stand, kLeft | kSpecial, 200, F::SpecialAttack2, 18, 19, 200, 84},
           {"down and special while crouching", F::Crouch, kDown | kSpecial, 200, F::SpecialAttack3, 23, 25, 200, 79},
           {"special in the air: nothing", F::Aerial, kSpecial, 200, F::Aerial, 6, 6, 200, 100},
           {"attack and special at half health", F::Stand, kAttack | kSpecial, 90, F::BestSpecialAttack, 30, 30, 90,
            70},
           {"up and special: no fourth special", F::Stand, kUp | kSpecial, 200, F::Stand, 0, 0, 200, 100},
       }},
      {FighterType::Morrek,
       "Morrek's State Machine",
       {
           {"special", F::Stand, kSpecial, 200, F::SpecialAttack1, 30, 31, 200, 89},
           {"left and special", F::Stand, kLeft | kSpecial, 200, F::SpecialAttack2, 32, 33, 200, 84},
           {"down and special while crouching", F::Crouch, kDown | kSpecial, 200, F::SpecialAttack3, 34, 35, 200, 79},
           {"special in the air", F::Aerial, kSpecial, 200, F::AerialSpecialAttack, 36, 37, 200, 74},
           {"attack and special at half health", F::Stand, kAttack | kSpecial, 90, F::BestSpecialAttack, 38, 39, 90,
            70},
           {"up and special: no fourth special", F::Stand, kUp | kSpecial, 200, F::Stand, 0, 1, 200, 100},
       }},
      {FighterType::Grisholt,
       "Gris Holt's State Machine",
       {
           {"special at full health: the heal does nothing", F::Stand, kSpecial, 200, F::SpecialAttack1, 30, 31, 200,
            100},
           {"special: cost + 1 energy buys cost + 1 health", F::Stand, kSpecial, 150, F::SpecialAttack1, 30, 31, 161,
            89},
           {"left and special", F::Stand, kLeft | kSpecial, 200, F::SpecialAttack2, 32, 34, 200, 84},
           {"down and special while walking", F::Walk, kDown | kSpecial, 200, F::SpecialAttack3, 37, 37, 200, 79},
           {"special in the air", F::Aerial, kSpecial, 200, F::AerialSpecialAttack, 35, 36, 200, 74},
           {"attack and special at half health", F::Stand, kAttack | kSpecial, 90, F::BestSpecialAttack, 38, 38, 90,
            70},
           {"up and special: no fourth special", F::Stand, kUp | kSpecial, 200, F::Stand, 0, 1, 200, 100},
       }},
      {FighterType::Drubble,
       "Drubble's State Machine",
       {
           {"attack", F::Stand, kAttack, 200, F::NormalStandAttack, 15, 16, 200, 100},
           {"special", F::Stand, kSpecial, 200, F::SpecialAttack1, 28, 29, 200, 89},
           {"left and special", F::Stand, kLeft | kSpecial, 200, F::SpecialAttack2, 30, 31, 200, 84},
           {"down and special while crouching: his Dead frame", F::Crouch, kDown | kSpecial, 200, F::SpecialAttack3, 13,
            13, 200, 79},
           {"down and attack in the air", F::Aerial, kDown | kAttack, 200, F::AerialDownAttack, 24, 24, 200, 100},
           {"special in the air", F::Aerial, kSpecial, 200, F::AerialSpecialAttack, 29, 29, 200, 74},
           {"attack and special at half health", F::Stand, kAttack | kSpecial, 90, F::BestSpecialAttack, 32, 33, 90,
            70},
           {"up and special: no fourth special", F::Stand, kUp | kSpecial, 200, F::Stand, 0, 1, 200, 100},
       }},
      {FighterType::Vessik,
       "Vessik's State Machine",
       {
           {"special", F::Stand, kSpecial, 200, F::SpecialAttack1, 30, 30, 200, 89},
           {"left and special together", F::Stand, kLeft | kSpecial, 200, F::SpecialAttack2, 31, 33, 200, 84},
           {"down and special while crouching", F::Crouch, kDown | kSpecial, 200, F::SpecialAttack3, 36, 36, 200, 79},
           {"special in the air", F::Aerial, kSpecial, 200, F::AerialSpecialAttack, 34, 35, 200, 74},
           {"attack and special at half health", F::Stand, kAttack | kSpecial, 90, F::BestSpecialAttack, 37, 39, 90,
            70},
           {"up and special: no fourth special", F::Stand, kUp | kSpecial, 200, F::Stand, 0, 1, 200, 100},
       }},
      {FighterType::Belgrin,
       "Belgrin's State Machine",
       {
           {"right", F::Stand, kRight, 200, F::Walk, 2, 5, 200, 100},
           {"up", F::Stand, kUp, 200, F::Aerial, 6, 6, 200, 100},
           {"parry", F::Stand, kParry, 200, F::Parry, 24, 24, 200, 100},
           {"down and parry", F::Stand, kDown | kParry, 200, F::Taunt, 9, 9, 200, 100},
           {"attack", F::Stand, kAttack, 200, F::NormalStandAttack, 12, 13, 200, 100},
           {"right and attack", F::Stand, kRight | kAttack, 200, F::StrongStandAttack, 18, 19, 200, 100},
           {"up and attack", F::Stand, kUp | kAttack, 200, F::NormalUpAttack, 30, 31, 200, 100},
           {"down and attack while crouching", F::Crouch, kDown | kAttack, 200, F::CrouchingForwardAttack, 14, 15, 200,
            100},
           {"down and attack in the air", F::Aerial, kDown | kAttack, 200, F::AerialDownAttack, 20, 21, 200, 100},
           {"attack in the air", F::Aerial, kAttack, 200, F::AerialForwardAttack, 16, 17, 200, 100},
           {"special", F::Stand, kSpecial, 200, F::SpecialAttack1, 28, 28, 200, 89},
           {"left and special", F::Stand, kLeft | kSpecial, 200, F::SpecialAttack2, 27, 27, 200, 84},
           {"down and special while crouching", F::Crouch, kDown | kSpecial, 200, F::SpecialAttack3, 26, 26, 200, 79},
           {"special in the air", F::Aerial, kSpecial, 200, F::AerialSpecialAttack, 25, 25, 200, 74},
           {"attack and special at half health", F::Stand, kAttack | kSpecial, 90, F::BestSpecialAttack, 29, 29, 90,
            70},
           {"up and special: no fourth special", F::Stand, kUp | kSpecial, 200, F::Stand, 0, 1, 200, 100},
       }},
      {FighterType::Torvik,
       "Torvik's State Machine",
       {
           {"special", F::Stand, kSpecial, 200, F::SpecialAttack1, 30, 30, 200, 89},
           {"left and special", F::Stand, kLeft | kSpecial, 200, F::SpecialAttack2, 31, 33, 200, 84},
           {"down and special while crouching", F::Crouch, kDown | kSpecial, 200, F::SpecialAttack3, 34, 35, 200, 79},
           {"special in the air", F::Aerial, kSpecial, 200, F::AerialSpecialAttack, 36, 36, 200, 74},
           {"attack and special at half health", F::Stand, kAttack | kSpecial, 90, F::BestSpecialAttack, 38, 40, 90,
            70},
           {"down and parry", F::Stand, kDown | kParry, 200, F::Taunt, 9, 10, 200, 100},
           {"up and special: no fourth special", F::Stand, kUp | kSpecial, 200, F::Stand, 0, 1, 200, 100},
       }},
  };
  // The loop walks the roster, not this table, so every roster fighter must have a row here. A
  // table row whose type the roster lacks is never checked at all.
  for (const FighterFacts& row : kFighterRoster) {
    // Failures raised inside CheckEntries are reported under the roster's name for the fighter,
    // which can differ from the table's machine name.
    SCOPED_TRACE(row.name);
    // The first row with a matching type wins, so a second row for the same type would be silently
    // ignored.
    const auto fighter =
        std::find_if(std::begin(fighters), std::end(fighters), [&](const Fighter& f) { return f.type == row.type; });
    // ASSERT ends the whole test at the first roster fighter without a row. The roster rows after
    // it then go unchecked.
    ASSERT_NE(fighter, std::end(fighters)) << "a fighter without entries";
    // The entries are run for the table's own type, which the lookup has just made equal to the
    // roster row's type.
    CheckEntries(fighter->type, fighter->entries);
    // The name is compared only after CheckEntries, so it reads the machine that ch holds once
    // this fighter's entries have run.
    EXPECT_EQ(ch.m_machine.m_name, fighter->machineName);
  }
}

}  // namespace
