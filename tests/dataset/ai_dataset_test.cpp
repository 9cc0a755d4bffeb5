// Computer players on the default data set's maps: the graphs, climbing, and whole matches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "dataset_fixture.h"
#include "fighters/ai/path_finding.h"
#include "fixtures/temp_dir.h"
#include "match/run_game.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/window.h"
#include "world/fileio/fileio_ldf.h"
#include "world/game_object.h"
#include "world/roster/fighter_roster.h"

namespace {

constexpr uint32_t kFrameMs = 16;
constexpr int kMaps = 8;

std::string MapName(int map) { return "Map" + std::to_string(map); }

CFileioLDF LoadMapFile(int map) {
  CFileioLDF file;
  file.Load(dataset_test::DataDir() + "/datafiles/ldf/" + MapName(map) + ".ldf");
  return file;
}

// A match on a default map without a local player: the test drives slot 0 itself, and computer
// players take the slots after it.
class AiMatch {
 public:
  AiMatch() : m_chdir(dataset_test::DataDir()) {
    m_window.Create("computer players", 800, 600);
    game = std::make_unique<CGameObject>();
    g_game = game.get();  // the fighters' launches reach the game through it
    game->m_hWnd = &m_window;
    game->InitD3D(false);
    game->m_textureManager.SetDevice(game->m_device);
    // The kinds the fighters launch and drop, as the game loads them at start-up.
    game->m_masterLists.LoadProjectileKinds(&game->m_textureManager);
    game->m_masterLists.LoadFoodKinds(&game->m_textureManager);
    game->InitDSound();
    game->m_reacquireInput = 0;
    game->m_net.SetRole(ROLE_SERVER, true);
    game->m_net.SetLocalIndex(63);  // the keys of this machine go to a slot nobody plays
    game->m_players[0].m_fighterId = 100;
    game->m_net.SetPlayerCount(1);
  }
  ~AiMatch() {
    g_game = nullptr;
    game.reset();
    m_window.Destroy();
  }
  // A computer player with the given controller, playing the given fighter.
  void AddBot(uint32_t controller, uint32_t fighter) {
    const uint32_t slot = game->m_net.PlayerCount();
    game->AddAI(controller);
    game->m_players[slot].m_fighterId = fighter;
  }
  // A player after the computer players that never presses a key, as a joiner who sits idle.
  void AddIdle(uint32_t fighter) {
    const uint32_t slot = game->m_net.PlayerCount();
    game->m_net.SetPlayerCount(slot + 1);
    game->m_players[slot].m_fighterId = fighter;
  }
  void Load(int map) {
    game->LoadGame(MapName(map).c_str());
    game->m_match.m_countdownMs = COUNTDOWN_MS;
    game->m_match.m_countdownDigit = 0;
  }
  void Frame(CommandWord scripted = {}) {
    platform::AdvanceClockForTest(kFrameMs);
    game->m_players[0].m_held = scripted;
    game->m_players[0].m_pressed = scripted;
    game->m_elapsedMs = kFrameMs;
    game->RunGame();
  }
  CCharacter& Fighter(uint32_t i) { return *game->m_players[i].m_character; }

  std::unique_ptr<CGameObject> game;

 private:
  fixtures::ScopedChdir m_chdir;
  platform::Window m_window;
};

class AiOnDefaultMaps : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetClockForTest(1000000); }
  void TearDown() override { platform::ReleaseClockForTest(); }
};

TEST(DefaultMapGraphs, EveryNodeFindsAPathToEveryOther) {
  for (int map = 1; map <= kMaps; ++map) {
    SCOPED_TRACE(MapName(map));
    const CFileioLDF file = LoadMapFile(map);
    CNodeGraph graph;
    graph = file.m_graph;
    const int n = graph.GetNumNodes();
    ASSERT_GT(n, 1);
    for (int a = 0; a < n; ++a)
      for (int b = 0; b < n; ++b) {
        const std::vector<int> path = FindPath(graph, a, b);
        ASSERT_FALSE(path.empty()) << a << " to " << b;
        EXPECT_EQ(path.front(), a);
        EXPECT_EQ(path.back(), b);
        for (size_t k = 1; k < path.size(); ++k) EXPECT_TRUE(IsUsableEdge(graph, path[k - 1], path[k]));
      }
  }
}

TEST_F(AiOnDefaultMaps, AComputerPlayerClimbsToATargetOnEveryPlatformOfTheTallestMap) {
  int tallest = 1;
  for (int map = 2; map <= kMaps; ++map) {
    if (LoadMapFile(map).m_levelHeight > LoadMapFile(tallest).m_levelHeight) tallest = map;
  }
  struct Top {
    float left, right, y;
  };
  std::vector<Top> tops;
  {
    AiMatch probe;
    probe.Load(tallest);
    for (const CSprite& o : probe.game->m_level.m_objects) {
      const CollisionBox* box = o.GetBoxes(0);
      if (box && box->kind == BoxKind::Solid) tops.push_back({o.m_pos.x + box->left, o.m_pos.x + box->right, o.m_pos.y});
    }
  }
  ASSERT_GT(tops.size(), 5u);
  // From the left end of the first ground, beside the kerb at the level's end, to every platform,
  // the highest included.
  constexpr float kKerbWidth = 128;
  for (size_t t = 1; t < tops.size(); ++t) {
    SCOPED_TRACE("platform at " + std::to_string(tops[t].left) + ", " + std::to_string(tops[t].y));
    platform::SeedRand(static_cast<unsigned>(100 + t));
    AiMatch match;
    match.AddBot(100, 100);
    match.Load(tallest);
    // Feet one pixel into the surface, as the collision pass leaves them.
    match.Fighter(0).SetPosition((tops[t].left + tops[t].right) / 2 - 48, tops[t].y + 1 - 124, 0);
    match.Fighter(1).SetPosition(tops[0].left + kKerbWidth + 40 - 48, tops[0].y + 1 - 124, 0);
    const CAI& ai = match.game->m_ai[0];
    int frames = 0;
    while (frames < 1500 && !(frames > 5 && ai.m_platform >= 0 && ai.m_platform == ai.m_targetPlatform)) {
      match.Frame();
      ++frames;
    }
    EXPECT_LT(frames, 1500);
  }
}

// Every fighter's computer player, set down at each node of a map's graph with an idle player at
// each other node, gets to that player with its own jump: it stands on the player's nearest node
// or where it can fight. Real physics; one map and fighter per test.
class EveryFighterReachesEveryNode : public AiOnDefaultMaps,
                                     public ::testing::WithParamInterface<std::tuple<int, uint32_t>> {};

TEST_P(EveryFighterReachesEveryNode, FromEveryNodeToEveryOther) {
  constexpr int kMaxLegFrames = 1500;  // 24 s of game time
  constexpr int kMaxFailures = 3;      // enough to show what is wrong, without playing every leg out
  const auto [map, fighter] = GetParam();
  AiMatch match;
  match.AddBot(102, fighter);  // the controller the menus give every computer player
  match.Load(map);
  CAI& ai = match.game->m_ai[0];
  CCharacter& target = match.Fighter(0);
  CCharacter& bot = match.Fighter(1);
  const CNodeGraph& graph = match.game->m_level.m_graph;
  const int n = graph.GetNumNodes();
  ASSERT_GT(n, 1);
  // Feet on the node's middle, just above its floor.
  auto place = [](CCharacter& ch, const CNodeGraph::Node& node) {
    float fx = 0, fy = 0;
    ch.GetFootPoint(fx, fy);
    ch.SetPosition((node.leftX + node.rightX) / 2.0f - fx, static_cast<float>(node.floorY) - 2 - fy, 0);
    ch.SetVelocity(0, 0);
    ch.m_health = FULL_HEALTH;
    ch.m_lives = 3;
  };
  int failures = 0;
  for (int a = 0; a < n && failures < kMaxFailures; ++a)
    for (int b = 0; b < n && failures < kMaxFailures; ++b) {
      if (a == b) continue;
      platform::SeedRand(fighter * 10000 + static_cast<unsigned>(a * 100 + b));
      place(bot, graph.GetNode(a));
      place(target, graph.GetNode(b));
      // Each leg starts as a match does, without the keys the last one left.
      ai.m_commandQueue.clear();
      ai.Reset();
      CAI::SetLevel(&match.game->m_level);
      ai.LinkSlots(match.game->m_players);
      // Arrival counts from the first frame: one set down where it can fight may leap at the other
      // at once, which is fighting, not following the graph.
      int goal = -1;
      int frames = 0;
      for (; frames < kMaxLegFrames; ++frames) {
        if (goal < 0) goal = ai.NearestNode(target);  // once the player stands on its floor
        if (goal >= 0 && bot.m_contact.onGround && (ai.CanReachPlatform() || ai.NearestNode(bot) == goal)) break;
        target.m_health = bot.m_health = FULL_HEALTH;  // nobody dies of a stray hit on the way
        match.Frame();
        // Off the level or into a hazard: it will not get there.
        if (bot.m_machine.CurrentState() == FighterState::Dead || bot.m_pos.y > match.game->m_level.m_height) {
          frames = kMaxLegFrames;
        }
      }
      if (frames >= kMaxLegFrames) {
        ++failures;
        ADD_FAILURE() << "from node " << a << " to node " << b << " (goal " << goal << "), left at " << bot.m_pos.x
                      << ", " << bot.m_pos.y;
      }
    }
}

INSTANTIATE_TEST_SUITE_P(
    DefaultMaps, EveryFighterReachesEveryNode,
    ::testing::Combine(::testing::Range(1, kMaps + 1),
                       ::testing::Range(kFirstFighterType, kFirstFighterType + kFighterTypeCount)),
    [](const ::testing::TestParamInfo<std::tuple<int, uint32_t>>& info) {
      return MapName(std::get<0>(info.param)) + "_" + FindFighter(std::get<1>(info.param))->name;
    });

TEST_F(AiOnDefaultMaps, AScriptedKadrelAgainstSevenComputerPlayersPlaysToAResultWithNobodyStuck) {
  platform::SeedRand(7);
  AiMatch match;
  // As the menus make them: every controller ElderTavin's; Kadrel is the fighter with a move set.
  for (int i = 0; i < 7; ++i) match.AddBot(102, 100);
  match.Load(1);
  constexpr int kMaxFrames = 20000;
  constexpr int kLongestStill = 625;  // ten seconds
  float lastX[8], lastY[8];
  int still[8] = {}, longest[8] = {};
  for (uint32_t i = 0; i < 8; ++i) lastX[i] = lastY[i] = -1e9f;
  int frame = 0;
  for (; frame < kMaxFrames && match.game->m_screenState == SCREEN_GAME; ++frame) {
    // Right for a second, an attack, left for a second, an attack.
    const int phase = frame % 160;
    uint32_t keys = 0;
    if (phase < 60) keys = ai_buttons::kRight;
    else if (phase < 70 || (phase >= 130 && phase < 140)) keys = ai_buttons::kAttack;
    else if (phase < 130) keys = ai_buttons::kLeft;
    match.Frame(CommandWord::FromButtons(keys));
    for (uint32_t i = 0; i < 8; ++i) {
      const CCharacter& c = match.Fighter(i);
      const bool alive = c.m_health > 0 && c.m_machine.CurrentState() != FighterState::Dead;
      if (!alive || std::fabs(c.m_pos.x - lastX[i]) > 16 || std::fabs(c.m_pos.y - lastY[i]) > 16) {
        lastX[i] = c.m_pos.x;
        lastY[i] = c.m_pos.y;
        still[i] = 0;
      } else {
        longest[i] = std::max(longest[i], ++still[i]);
      }
    }
  }
  EXPECT_EQ(match.game->m_screenState, SCREEN_MENUS) << "no result after " << frame << " frames";
  EXPECT_GE(match.game->m_match.m_winner, 0);
  for (uint32_t i = 1; i < 8; ++i) EXPECT_LT(longest[i], kLongestStill) << "fighter " << i;
  // Every computer player took part: each lost a life or outlived the others.
  for (uint32_t i = 1; i < 8; ++i) {
    const PlayerSlot& slot = match.game->m_players[i];
    EXPECT_TRUE(slot.m_deaths > 0 || match.game->m_match.m_winner == static_cast<int32_t>(i)) << "fighter " << i;
  }
}

// A hosted match that idle players never end themselves: the computer players, on their last
// lives, go for the idle players' spare lives, not for each other, or the last of them alone may
// fall and leave the match to two players who never fight.
TEST_F(AiOnDefaultMaps, ComputerPlayersOnTheirLastLivesFightIdlePlayersWithLivesToSpareAndEndTheMatch) {
  platform::SeedRand(3);
  AiMatch match;
  match.AddBot(102, 102);
  match.AddBot(102, 102);
  match.AddIdle(100);
  match.Load(8);
  for (uint32_t i = 0; i < 4; ++i) match.Fighter(i).m_lives = i == 1 || i == 2 ? 1 : 3;
  constexpr int kMaxFrames = 10 * 60 * 1000 / static_cast<int>(kFrameMs);
  // Targets are chosen again a few times a second (the controllers take turns): a choice that an
  // idle player's lost life or the start of the match makes wrong lasts no longer than that.
  constexpr int kLongestWrong = static_cast<int>(3 * RETARGET_MS / kFrameMs);
  int wrong[2] = {};
  int frame = 0;
  for (; frame < kMaxFrames && match.game->m_screenState == SCREEN_GAME; ++frame) {
    match.Frame();
    const bool spare = match.Fighter(0).m_lives > 1 || match.Fighter(3).m_lives > 1;
    for (uint32_t i : {1u, 2u}) {
      const CAI& ai = match.game->m_ai[i - 1];
      const bool alive = match.Fighter(i).m_health > 0;
      wrong[i - 1] = spare && alive && ai.m_targetCharacter && ai.m_targetCharacter->m_lives <= 1 ? wrong[i - 1] + 1 : 0;
      ASSERT_LE(wrong[i - 1], kLongestWrong) << "computer player " << i << " goes for a last life at frame " << frame;
    }
  }
  EXPECT_EQ(match.game->m_screenState, SCREEN_MENUS) << "no result after " << frame << " frames";
  // Both idle players lost lives to them.
  EXPECT_GT(match.game->m_players[0].m_deaths, 0);
  EXPECT_GT(match.game->m_players[3].m_deaths, 0);
}

}  // namespace
