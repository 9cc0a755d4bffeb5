// Computer players: one frame of eight controllers on the largest map of the default data set,
// searches of the largest default navigation graph, and whole matches on every map, of eight
// computer players, of six between two idle players, and of one of each fighter between two idle
// players, counted in the match's own time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_match.h"
#include "fighters/ai/ai.h"
#include "fighters/ai/path_finding.h"
#include "platform/random.h"
#include "world/roster/fighter_ids.h"
#include "world/fileio/fileio_ldf.h"

namespace {

constexpr int kMaps = 8;
// The fighters the menus give computer players, twice over.
const std::vector<uint32_t> kEightComputerPlayers = {101, 104, 107, 102, 101, 104, 107, 102};

CFileioLDF MapFile(int map) {
  CFileioLDF file;
  file.Load((bench::BenchMatch::DataDir() / "datafiles/ldf" / ("Map" + std::to_string(map) + ".ldf")).string());
  return file;
}

void BM_ComputerPlayersFrame(benchmark::State& state) {
  platform::SeedRand(1);
  static bench::BenchMatch match("computer players bench", "", kEightComputerPlayers);
  CGameObject& game = match.Game();
  for (auto _ : state) {
    state.PauseTiming();
    match.Update();
    state.ResumeTiming();
    game.UpdateComputerPlayers();
  }
  state.SetLabel(match.Map() + ", 8 computer players");
}
BENCHMARK(BM_ComputerPlayersFrame)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The map whose graph has the most nodes.
const CNodeGraph& LargestGraph(std::string& label) {
  static CNodeGraph graph;
  static std::string name;
  if (graph.GetNumNodes() == 0) {
    for (int map = 1; map <= kMaps; ++map) {
      const CFileioLDF file = MapFile(map);
      if (file.m_graph.GetNumNodes() > graph.GetNumNodes()) {
        graph = file.m_graph;
        name = "Map" + std::to_string(map);
      }
    }
  }
  label = name + ", " + std::to_string(graph.GetNumNodes()) + " nodes";
  return graph;
}

// Every start and goal of the graph in turn; the time is per path.
void BM_FindPathEveryPair(benchmark::State& state) {
  std::string label;
  const CNodeGraph& graph = LargestGraph(label);
  const int n = graph.GetNumNodes();
  int a = 0, b = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FindPath(graph, a, b));
    if (++b == n) b = 0, a = (a + 1) % n;
  }
  state.SetLabel(label);
}
BENCHMARK(BM_FindPathEveryPair)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The pair whose path is longest.
void BM_FindPathLongest(benchmark::State& state) {
  std::string label;
  const CNodeGraph& graph = LargestGraph(label);
  const int n = graph.GetNumNodes();
  int from = 0, to = 0;
  size_t longest = 0;
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b)
      if (size_t len = FindPath(graph, a, b).size(); len > longest) longest = len, from = a, to = b;
  for (auto _ : state) benchmark::DoNotOptimize(FindPath(graph, from, to));
  state.SetLabel(label + ", " + std::to_string(longest) + " on the path");
}
BENCHMARK(BM_FindPathLongest)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The layouts of the whole-match benchmark: eight computer players; a hosted game of an idle host,
// six computer players and an idle joiner; and, for each fighter, one computer player between an
// idle host and an idle joiner.
constexpr int kEightLayout = 0, kHostedLayout = 1, kLoneLayouts = 2;
constexpr uint32_t kIdleFighter = 100;

std::vector<bench::Seat> Layout(int layout, std::string& label) {
  if (layout == kEightLayout) {
    label = "8 computer players";
    return bench::ComputerSeats(kEightComputerPlayers);
  }
  const bench::Seat idle{kIdleFighter, false};
  if (layout == kHostedLayout) {
    label = "idle host, 6 computer players, idle joiner";
    std::vector<bench::Seat> seats{idle};
    for (size_t i = 0; i < 6; ++i) seats.push_back({kEightComputerPlayers[i], true});
    seats.push_back(idle);
    return seats;
  }
  const uint32_t fighter = 100 + static_cast<uint32_t>(layout - kLoneLayouts);
  label = "idle host, computer player " + std::to_string(fighter) + ", idle joiner";
  return {idle, {fighter, true}, idle};
}

// The seeds of the whole matches start after this offset: QUORVALE_BENCH_SEED_OFFSET in the
// environment, 0 without it; other ranges of seeds play other matches on the same layouts.
unsigned SeedOffset() {
  const char* text = std::getenv("QUORVALE_BENCH_SEED_OFFSET");
  return text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : 0u;
}

// Whole Survival matches with three lives each on the map and in the layout of the arguments, one
// per iteration, each from its own seed (1, 2, ... after the offset). Counted per match: deaths, kills, suicides and the game
// minutes to the result screen; "kill_share" is kills over deaths, "minutes_max" the longest match
// and "cp_suicides" the suicides of one computer player (idle players knocked into a hazard count
// in "suicides" only). A match without a result in 10 game minutes counts as "unfinished" and is stopped there.
void BM_ComputerPlayersMatch(benchmark::State& state) {
  constexpr int32_t kLives = 3;
  constexpr uint32_t kMaxFrames = 10 * 60 * 1000 / bench::kFrameMs;
  const std::string map = "Map" + std::to_string(state.range(0));
  std::string label;
  const std::vector<bench::Seat> seats = Layout(static_cast<int>(state.range(1)), label);
  double deaths = 0, kills = 0, suicides = 0, computerSuicides = 0, minutes = 0, longest = 0, unfinished = 0;
  const double computers = static_cast<double>(
      std::count_if(seats.begin(), seats.end(), [](const bench::Seat& seat) { return seat.computer; }));
  const unsigned offset = SeedOffset();
  unsigned seed = offset;
  for (auto _ : state) {
    state.PauseTiming();
    platform::SeedRand(++seed);
    CAI::s_retargetTimer = 0;
    bench::BenchMatch match("computer players match", map, seats);
    CGameObject& game = match.Game();
    for (uint32_t i = 0; i < match.Players(); ++i) game.m_players[i].m_character->m_lives = kLives;
    state.ResumeTiming();
    uint32_t frames = 0;
    for (; frames < kMaxFrames && game.m_screenState == SCREEN_GAME; ++frames) match.Step();
    state.PauseTiming();
    unfinished += game.m_screenState == SCREEN_GAME;
    for (uint32_t i = 0; i < match.Players(); ++i) {
      const PlayerSlot& slot = game.m_players[i];
      deaths += slot.m_deaths;
      kills += slot.m_kills;
      suicides += slot.m_suicides;
      if (seats[i].computer) computerSuicides += slot.m_suicides;
    }
    const double played = frames * bench::kFrameMs / 60000.0;
    minutes += played;
    longest = std::max(longest, played);
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["deaths"] = deaths / n;
  state.counters["kills"] = kills / n;
  state.counters["suicides"] = suicides / n;
  state.counters["cp_suicides"] = computerSuicides / n / computers;
  state.counters["kill_share"] = deaths > 0 ? kills / deaths : 0;
  state.counters["minutes"] = minutes / n;
  state.counters["minutes_max"] = longest;
  state.counters["unfinished"] = unfinished;
  state.SetLabel(map + ", " + label + ", 3 lives" + (offset ? ", seeds after " + std::to_string(offset) : ""));
}
BENCHMARK(BM_ComputerPlayersMatch)
    ->ArgsProduct({benchmark::CreateDenseRange(1, kMaps, 1), {kEightLayout, kHostedLayout}})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputerPlayersMatch)
    ->ArgsProduct({benchmark::CreateDenseRange(1, kMaps, 1),
                   benchmark::CreateDenseRange(kLoneLayouts, kLoneLayouts + kFighterTypeCount - 1, 1)})
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace
