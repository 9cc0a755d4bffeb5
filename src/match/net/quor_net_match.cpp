// The match traffic: command words to the server, snapshots and final scores to the clients.
#include <algorithm>
#include <cstring>

#include "match/net/quor_net.h"
#include "platform/clock.h"
#include "world/character.h"
#include "world/player_slot.h"

int32_t CQuorNet::UpdateGame() {
  if (!m_slots) return 0;
  const uint32_t now = timeGetTime();
  if (m_role == ROLE_CLIENT) {
    PlayerSlot& local = m_slots[m_localIndex % MAX_NET_PLAYERS];
    SendCommand(local.m_pressed);
    if (!local.m_held.Has0(CommandWord::kValid) && !local.m_held.Has0(CommandWord::kChanged) &&
        (m_lastHeldSent.word0 & CommandWord::kSevenKeys) != 0) {
      // The words fall to zero under the pause menu: the server hears the keys let go.
      CommandWord idle(CommandWord::kValid, 0);
      idle.SetPlayer(m_localIndex);
      SendCommand(idle);
    } else {
      SendCommand(local.m_held);
    }
    if (now - m_lastCommandRepeat > NET_REPEAT_MS && m_lastHeldSent.Has0(CommandWord::kValid)) {
      // The held word again, in case the last change was lost on the way.
      m_lastCommandRepeat = now;
      const auto bytes = m_lastHeldSent.ToBytes();
      SendTo(PORT_COMMAND, m_serverAddress, bytes.data(), bytes.size());
    }
    m_snapshotCount = 0;
    ReceiveSnapshot();
  } else if (m_role == ROLE_SERVER) {
    ReceiveCommands();
    if (!m_snapshotClockStarted) {
      m_snapshotClockStarted = true;
      m_lastSnapshotTime = now;
    }
    if (now - m_lastSnapshotTime > m_snapshotInterval) {
      m_lastSnapshotTime = now;
      ClearSnapshot();
      if (m_snapshotCallback) m_snapshotCallback();
      SendSnapshotToAll();
    }
    if (m_finalScoreCount > 0 && now - m_lastScoreRepeat > NET_REPEAT_MS) {
      // The final scores go once with the winner; they are repeated while the match runs out.
      m_lastScoreRepeat = now;
      for (uint32_t j = 1; j < std::min(m_playerCount, MAX_NET_PLAYERS); ++j) {
        if (IsNetworkPeer(j)) SendRecords(m_slots[j].m_address.c_str(), m_finalScores, m_finalScoreCount);
      }
    }
  }
  return 0;
}

void CQuorNet::SendCommand(CommandWord& word) {
  if (word.Has0(CommandWord::kChanged)) word.Set0(CommandWord::kValid, true);
  if (!word.Has0(CommandWord::kValid)) return;
  word.SetCount(1);
  CommandWord& last = word.Has0(CommandWord::kPressedWord) ? m_lastPressedSent : m_lastHeldSent;
  if (word == last) return;
  last = word;
  const auto bytes = word.ToBytes();
  SendTo(PORT_COMMAND, m_serverAddress, bytes.data(), bytes.size());
  word.Set0(CommandWord::kChanged, false);
  last.Set0(CommandWord::kChanged, false);
}

void CQuorNet::ReceiveCommands() { DrainSocket(PORT_COMMAND, &CQuorNet::OnCommandDatagram); }

void CQuorNet::OnCommandDatagram(const uint8_t* data, size_t length, const char* sender) {
  if (m_role != ROLE_SERVER || !m_slots) return;
  CommandWord words[MAX_COMMAND_RECORDS];
  const uint32_t count = DecodeCommands(data, length, words);
  const int32_t from = PeerIndexOf(sender);
  if (count == 0 || from < 1) return;
  PlayerSlot& slot = m_slots[from];
  for (uint32_t k = 0; k < count; ++k) {
    const CommandWord& word = words[k];
    // A player speaks only for its own slot.
    if (word.Kind() != 0 || !word.Has0(CommandWord::kValid) || word.Player() != static_cast<uint32_t>(from)) continue;
    for (CommandWord* w : {&slot.m_held, &slot.m_pressed})
      w->word0 &= ~(CommandWord::kCountMask | CommandWord::kSpareMask);
    (word.Has0(CommandWord::kPressedWord) ? slot.m_pressed : slot.m_held) = word;
  }
}

void CQuorNet::ClearSnapshot() { m_snapshotCount = 0; }

void CQuorNet::AddSnapshotRecord(uint32_t player, int32_t droppedFood, int32_t x, int32_t y, int32_t health,
                                 int32_t energy, uint32_t status, uint32_t frame, uint32_t facing, int32_t lives,
                                 bool dropSide, bool dropNear, bool soundFlagA, bool soundFlagB, bool scores) {
  if (m_snapshotCount >= MAX_SNAPSHOT_RECORDS) return;
  SnapshotRecord r;
  namespace f = snap_field;
  SetSnap(r, f::kType, MSG_SNAPSHOT);
  SetSnap(r, f::kFrame, frame);
  SetSnap(r, f::kPlayer, player);
  SetSnap(r, f::kX, static_cast<uint32_t>(x));
  SetSnap(r, f::kY, static_cast<uint32_t>(y));
  SetSnap(r, f::kHealth, static_cast<uint32_t>(health));
  SetSnap(r, f::kEnergy, static_cast<uint32_t>(energy));
  SetSnap(r, f::kStatus, status);
  SetSnap(r, f::kFacing, facing);
  SetSnap(r, f::kDrop, droppedFood == NO_DROPPED_FOOD ? NO_DROP : static_cast<uint32_t>(droppedFood));
  SetSnap(r, f::kLives, static_cast<uint32_t>(lives));
  SetSnap(r, f::kDropSide, dropSide);
  SetSnap(r, f::kDropNear, dropNear);
  SetSnap(r, f::kSoundFlagA, soundFlagA);
  SetSnap(r, f::kSoundFlagB, soundFlagB);
  SetSnap(r, f::kScores, scores);
  m_snapshot[m_snapshotCount++] = r;
  SetSnap(m_snapshot[0], f::kCount, m_snapshotCount);
}

void CQuorNet::SendSnapshotTo(const char* address) { SendRecords(address, m_snapshot, m_snapshotCount); }

void CQuorNet::SendRecords(const char* address, const SnapshotRecord* records, uint32_t count) {
  if (count == 0) return;
  uint8_t bytes[MAX_SNAPSHOT_RECORDS * SNAPSHOT_RECORD_SIZE];
  for (uint32_t k = 0; k < count; ++k) PutSnapshotRecord(records[k], bytes + k * SNAPSHOT_RECORD_SIZE);
  SendTo(PORT_SNAPSHOT, address, bytes, count * SNAPSHOT_RECORD_SIZE);
}

void CQuorNet::SendSnapshotToAll() {
  if (!m_slots || m_playerCount < 2) return;
  // Only players that joined over the network hear it; computer players' slots are skipped.
  for (uint32_t j = 1; j < std::min(m_playerCount, MAX_NET_PLAYERS); ++j) {
    if (IsNetworkPeer(j)) SendSnapshotTo(m_slots[j].m_address.c_str());
  }
}

void CQuorNet::KeepFinalScores() {
  std::copy(m_snapshot, m_snapshot + m_snapshotCount, m_finalScores);
  m_finalScoreCount = m_snapshotCount;
  m_lastScoreRepeat = timeGetTime();
}

void CQuorNet::ReceiveSnapshot() {
  m_receivedCount = 0;
  DrainSocket(PORT_SNAPSHOT, &CQuorNet::OnSnapshotDatagram);
}

void CQuorNet::OnSnapshotDatagram(const uint8_t* data, size_t length, const char* sender) {
  if (m_role != ROLE_CLIENT || std::strcmp(sender, m_serverAddress) != 0) return;
  SnapshotRecord records[MAX_SNAPSHOT_RECORDS];
  const uint32_t count = DecodeSnapshot(data, length, records);
  if (count == 0) return;
  std::copy(records, records + count, m_snapshot);
  m_snapshotCount = count;
  for (uint32_t k = 0; k < count && m_receivedCount < kMaxReceivedRecords; ++k)
    m_received[m_receivedCount++] = records[k];
}
