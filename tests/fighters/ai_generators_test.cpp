// The computer players' command generators: the words each planned command gives frame by frame.
#include <gtest/gtest.h>

#include <vector>

#include "fighters/ai/ai.h"
#include "world/character.h"

namespace {

constexpr uint32_t V = CommandWord::kValid;
constexpr uint32_t kUp = CommandWord::kUp;
constexpr uint32_t kDown = CommandWord::kDown;
constexpr uint32_t kLeft = CommandWord::kLeft;
constexpr uint32_t kRight = CommandWord::kRight;
constexpr uint32_t kAttack = CommandWord::kAttack;
constexpr uint32_t kSpecial = CommandWord::kSpecial;
constexpr uint32_t kParry = CommandWord::kParry;

// A controller of one fighter with a character to read the facing and contact from. Generator
// memories last for the whole run: each test starts with an empty queue, which clears them.
class GeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ai.SetFighter(1.0f, 100);
    ai.m_ownCharacter = &ch;
    Frame();
  }
  CommandWord Frame() { return ai.m_inputGenerator(&ai); }
  // The first words of the frames until the queue runs empty, and one more.
  std::vector<uint32_t> Play(std::vector<QueuedCommand> plan) {
    ai.m_commandQueue.assign(plan.begin(), plan.end());
    std::vector<uint32_t> words;
    do {
      const CommandWord w = Frame();
      EXPECT_EQ(w.word1, 0u);
      words.push_back(w.word0);
    } while (!ai.m_commandQueue.empty() || words.size() == 1);
    words.push_back(Frame().word0);
    return words;
  }

  CCharacter ch;
  CAI ai;
};

TEST_F(GeneratorTest, EachCommandGivesItsWords) {
  struct Case {
    AICommand command;
    uint32_t facing;
    std::vector<uint32_t> words;  // one frame each for a command held two frames
  } cases[] = {
      {AICommand::WalkLeft, 0, {V | kLeft, V | kLeft}},
      {AICommand::WalkRight, 0, {V | kRight, V | kRight}},
      {AICommand::Jump, 0, {V | kUp, V | kUp}},
      {AICommand::Crouch, 0, {V | kDown, V | kDown}},
      {AICommand::DodgeLeft, 0, {V | kParry | kLeft, V | kParry | kLeft}},
      {AICommand::DodgeRight, 0, {V | kParry | kRight, V | kParry | kRight}},
      {AICommand::Taunt, 0, {V | kDown | kParry, V | kParry}},
      {AICommand::Attack, 0, {0x01080000, 0x01080000}},
      {AICommand::CrouchAttack, 0, {V | kDown | kAttack, V | kDown}},
      {AICommand::StrongAttack, 0, {V | kAttack | kRight, V | kAttack | kRight}},
      {AICommand::StrongAttack, 1, {0x01480000, 0x01480000}},
      {AICommand::UpAttack, 0, {0x01180000, 0}},
      {AICommand::DownAttack, 0, {V | kDown | kAttack, V | kDown}},
      {AICommand::Special, 0, {V | kSpecial, V | kSpecial}},
      {AICommand::SpecialDown, 0, {V | kDown | kSpecial, V | kDown | kSpecial}},
      {AICommand::Special2, 0, {V | kSpecial, V | kSpecial}},
      {AICommand::SpecialForward, 0, {V | kSpecial | kRight, V | kSpecial | kRight}},
      {AICommand::SpecialForward, 1, {V | kSpecial | kLeft, V | kSpecial | kLeft}},
      {AICommand::BestSpecial, 0, {V | kSpecial | kAttack, V | kAttack}},
      {AICommand::SpecialDown2, 0, {V | kDown | kSpecial, V | kDown | kSpecial}},
      {AICommand::BestSpecial2, 0, {V | kSpecial | kAttack, V | kAttack}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.command));
    ch.m_facing = c.facing;
    std::vector<uint32_t> expected = c.words;
    expected.push_back(0);  // then the queue is empty
    EXPECT_EQ(Play({{c.command, 2}}), expected);
  }
}

TEST_F(GeneratorTest, FramesCountDownAndAlternationsFollowTheLastWord) {
  EXPECT_EQ(Play({{AICommand::Attack, 3}}), (std::vector<uint32_t>{0x01080000, 0x01080000, 0x01080000, 0}));
  EXPECT_EQ(Play({{AICommand::UpAttack, 4}}), (std::vector<uint32_t>{0x01180000, 0, 0x01180000, 0, 0}));
  // Zero frames plays one like one frame.
  EXPECT_EQ(Play({{AICommand::Jump, 0}, {AICommand::Crouch, 1}}), (std::vector<uint32_t>{V | kUp, V | kDown, 0}));
  // Right after a frame of down + attack a crouch attack starts with its second word.
  EXPECT_EQ(Play({{AICommand::DownAttack, 1}, {AICommand::CrouchAttack, 2}}),
            (std::vector<uint32_t>{V | kDown | kAttack, V | kDown, V | kDown | kAttack, 0}));
  // Values outside the table repeat the last word.
  EXPECT_EQ(Play({{AICommand::Jump, 1}, {static_cast<AICommand>(1), 1}, {static_cast<AICommand>(99), 1}}),
            (std::vector<uint32_t>{V | kUp, V | kUp, V | kUp, 0}));
}

TEST_F(GeneratorTest, JumpThenSpecialHoldsUpForSixFramesThenPressesSpecial) {
  EXPECT_EQ(Play({{AICommand::Crouch, 1}, {AICommand::JumpThenSpecial, 1}}),
            (std::vector<uint32_t>{V | kDown, V | kDown, V | kUp, V | kUp, V | kUp, V | kUp, V | kUp, V | kUp,
                                   V | kSpecial, 0}));
}

TEST_F(GeneratorTest, PacingWalksThreeFramesAtATimeTurnsWhenBlockedAndEndsWhenFalling) {
  ai.m_commandQueue = {{AICommand::Jump, 1}, {AICommand::PaceLeft, 1}};
  EXPECT_EQ(Frame().word0, V | kUp);
  EXPECT_EQ(Frame().word0, V | kUp);  // the pace frame repeats the last word
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Frame().word0, V | kLeft);
  ch.m_contact.blocked = 1;
  EXPECT_EQ(Frame().word0, V | kLeft);  // PaceLeft again: blocked, it turns
  EXPECT_EQ(ai.m_commandQueue.front(), (QueuedCommand{AICommand::PaceRight, 1}));
  ch.m_contact.blocked = 0;
  EXPECT_EQ(Frame().word0, V | kLeft);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Frame().word0, V | kRight);
  // Falling: the empty word, and pacing ends.
  ch.m_velocity[1] = 1.5f;
  EXPECT_EQ(Frame().word0, 0u);
  EXPECT_TRUE(ai.m_commandQueue.empty());
}

TEST_F(GeneratorTest, ControllersOfOneFighterShareTheLastWord) {
  CAI other;
  other.SetFighter(1.0f, 100);
  other.m_ownCharacter = &ch;
  ai.m_commandQueue = {{AICommand::UpAttack, 2}};
  other.m_commandQueue = {{AICommand::UpAttack, 2}};
  EXPECT_EQ(Frame().word0, 0x01180000u);
  EXPECT_EQ(other.m_inputGenerator(&other).word0, 0u);  // the second half of the alternation
  // Another fighter's generator keeps its own memory.
  CAI third;
  third.SetFighter(1.0f, 104);
  third.m_ownCharacter = &ch;
  third.m_inputGenerator(&third);  // an empty queue empties its memory
  third.m_commandQueue = {{AICommand::UpAttack, 1}};
  EXPECT_EQ(third.m_inputGenerator(&third).word0, 0x01180000u);
  EXPECT_NE(third.m_inputGenerator, ai.m_inputGenerator);
  // A type outside 100 to 109 keeps the generator.
  third.SetFighter(0.5f, 7);
  EXPECT_EQ(third.m_inputGenerator, InputGeneratorFor(104));
}

TEST(CommandWordButtons, MaskBitsSetTheirKeysAndEventsAndValid) {
  EXPECT_EQ(CommandWord::FromButtons(0).word0, 0u);
  EXPECT_EQ(CommandWord::FromButtons(1u << 4), CommandWord(0x01080000, 0));
  EXPECT_EQ(CommandWord::FromButtons(0x7F).word0, V | CommandWord::kSevenKeys);
  const CommandWord events = CommandWord::FromButtons(0x7E00);
  EXPECT_EQ(events.word0, V);
  EXPECT_EQ(events.word1, CommandWord::kSwitchScreenMode | CommandWord::kKilled | CommandWord::kHit |
                              CommandWord::kAirborne | CommandWord::kRespawn | CommandWord::kMoveFinished);
  EXPECT_EQ(CommandWord::FromButtons(3u << 7).word0, V | CommandWord::kMenu | CommandWord::kFlag31);
}

}  // namespace
