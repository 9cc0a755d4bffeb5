// Computer players: one frame of seven controllers on the largest map of the default data set,
// and searches of the largest default navigation graph.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dataset/dataset.h"
#include "fighters/ai/path_finding.h"
#include "platform/random.h"
#include "platform/window.h"
#include "world/fileio/fileio_ldf.h"
#include "world/game_object.h"

namespace {

constexpr uint32_t kBots = 7;
constexpr uint32_t kFrameMs = 16;
constexpr int kMaps = 8;

// The data set of this very build, made once per run into a folder of its own.
class BenchData {
 public:
  BenchData() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("QUORVALE_HEADLESS", "1", 0);
    m_dir = std::filesystem::temp_directory_path() / ("quorvale_ai_bench_" + std::to_string(getpid()));
    dataset::MakeDataSet(m_dir.string());
  }
  ~BenchData() {
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
  }
  std::string Dir() const { return m_dir.string(); }

 private:
  std::filesystem::path m_dir;
};

std::string DataDir() {
  static BenchData data;
  return data.Dir();
}

CFileioLDF MapFile(int map) {
  CFileioLDF file;
  file.Load(DataDir() + "/datafiles/ldf/Map" + std::to_string(map) + ".ldf");
  return file;
}

// One Kadrel and seven computer players on the map of the largest area, past the countdown.
class BotMatch {
 public:
  BotMatch() {
    std::filesystem::current_path(DataDir());
    int largest = 1;
    uint64_t area = 0;
    for (int map = 1; map <= kMaps; ++map) {
      const CFileioLDF file = MapFile(map);
      if (uint64_t a = uint64_t{file.m_levelWidth} * file.m_levelHeight; a > area) area = a, largest = map;
    }
    m_map = "Map" + std::to_string(largest);
    platform::SeedRand(1);
    m_window.Create("computer players bench", 800, 600);
    m_game = std::make_unique<CGameObject>();
    m_game->m_hWnd = &m_window;
    m_game->Init();
    m_game->m_reacquireInput = 0;
    m_game->m_net.m_role = ROLE_SERVER;
    m_game->m_net.m_singlePlayer = 1;
    m_game->m_players[0].m_fighterId = 100;
    m_game->m_net.m_playerCount = 1;
    for (uint32_t i = 0; i < kBots; ++i) {
      m_game->AddAI(102);
      m_game->m_players[i + 1].m_fighterId = 100;
    }
    m_game->LoadGame(m_map.c_str());
    m_game->m_countdownMs = COUNTDOWN_MS;
  }
  // A whole match frame; nobody runs out of lives.
  void Frame() {
    m_game->m_elapsedMs = kFrameMs;
    m_game->RunGame();
    for (uint32_t i = 0; i <= kBots; ++i) m_game->m_players[i].m_character->m_lives = 3;
  }
  CGameObject& Game() { return *m_game; }
  const std::string& Map() const { return m_map; }

 private:
  platform::Window m_window;
  std::unique_ptr<CGameObject> m_game;
  std::string m_map;
};

void BM_ComputerPlayersFrame(benchmark::State& state) {
  static BotMatch match;
  CGameObject& game = match.Game();
  for (auto _ : state) {
    state.PauseTiming();
    match.Frame();
    state.ResumeTiming();
    game.UpdateComputerPlayers();
  }
  state.SetLabel(match.Map() + ", 7 computer players");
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

}  // namespace
