// The network game's snapshot of eight fighters: the server building and encoding it, a client
// decoding and applying it, and what one client receives per second at the snapshot rate.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "match/net/quor_net.h"
#include "match/net/wire.h"
#include "world/game_object.h"

namespace {

constexpr uint32_t kFighters = 8;
constexpr const char* kServer = "10.77.0.1";
// A datagram's UDP and IPv4 headers.
constexpr double kHeaderBytes = 28.0;

std::unique_ptr<CGameObject> EightFighters(NetRole role) {
  auto game = std::make_unique<CGameObject>();
  game->m_net.SetRole(role);
  game->m_net.SetPlayerCount(kFighters);
  game->m_net.SetServerAddress(kServer);
  for (uint32_t i = 0; i < kFighters; ++i) {
    CCharacter& ch = game->m_level.m_characters[i];
    ch.SetNumFrames(40);
    ch.SetCellSize(64, 64);
    ch.SetKind(100);
    ch.SetPosition(100.0f + 200.0f * i, 400.5f, 0.0f);
    ch.m_frame = i;
    game->m_players[i].m_character = &ch;
  }
  return game;
}

std::vector<uint8_t> Encode(const CQuorNet& net) {
  std::vector<uint8_t> bytes(net.SnapshotCount() * SNAPSHOT_RECORD_SIZE);
  PutRecords(net.GetSnapshot(), net.SnapshotCount(), bytes.data());
  return bytes;
}

void BM_BuildSnapshot(benchmark::State& state) {
  auto server = EightFighters(ROLE_SERVER);
  for (auto _ : state) {
    server->m_net.ClearSnapshot();
    server->BuildSnapshotRecords();
    benchmark::DoNotOptimize(Encode(server->m_net));
  }
}
BENCHMARK(BM_BuildSnapshot);

void BM_ApplySnapshot(benchmark::State& state) {
  auto server = EightFighters(ROLE_SERVER);
  server->BuildSnapshotRecords();
  const std::vector<uint8_t> bytes = Encode(server->m_net);
  auto client = EightFighters(ROLE_CLIENT);
  client->m_net.UpdateGame();  // in its match: snapshots reach it
  for (auto _ : state) {
    client->m_net.ClearReceived();
    client->m_net.OnSnapshotDatagram(bytes.data(), bytes.size(), kServer);
    client->ApplyServerSnapshot();
    benchmark::ClobberMemory();
  }
  // Snapshots go out more than 10 ms apart, at most one a frame: on the whole-millisecond clock
  // every 11 ms at most, and once a frame at the frame loop's 64 frames a second.
  const double datagram = static_cast<double>(bytes.size()) + kHeaderBytes;
  state.counters["snapshot_bytes"] = static_cast<double>(bytes.size());
  state.counters["client_Bps_at_64fps"] = datagram * 64.0;
  state.counters["client_Bps_at_most"] = datagram * 1000.0 / (SNAPSHOT_INTERVAL_MS + 1);
}
BENCHMARK(BM_ApplySnapshot);

}  // namespace
