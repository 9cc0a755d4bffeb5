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
  if (!m_entry.started) {
    m_entry.started = true;
    m_entry.startTime = m_entry.lastRepeat = now;
  }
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
    // A press stays worth repeating only while all its keys are held: once one is let go, the
    // server would take the same keys again as a new press.
    const uint32_t pressKeys = m_lastPressedSent.word0 & CommandWord::kSevenKeys;
    if ((local.m_held.word0 & pressKeys) != pressKeys) m_pressHeld = false;
    if (now - m_lastCommandRepeat > NET_REPEAT_MS && m_lastHeldSent.Has0(CommandWord::kValid)) {
      m_lastCommandRepeat = now;
      RepeatCommands();
    }
    m_snapshotCount = 0;
    ReceiveSnapshot();
    RepeatLobbyStates(now);
    DropWaiting(PORT_JOIN);  // late answers to a join asked more than once
  } else if (m_role == ROLE_SERVER) {
    if (!m_matchStarted) {
      m_matchStarted = true;
      m_lastSnapshotTime = now;
      // Words sent before the match (in the lobby, while the level loaded) are for no match of
      // it; a client repeats the keys it holds, so none of its match is lost.
      DropWaiting(PORT_COMMAND);
    }
    ReceiveCommands();
    RepeatLobbyStates(now);
    DropWaiting(PORT_JOIN);  // no lobby takes players during a match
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

void CQuorNet::RepeatLobbyStates(uint32_t now) {
  if (now - m_entry.startTime > MATCH_ENTRY_REPEAT_MS || now - m_entry.lastRepeat <= STATE_REPEAT_MS) return;
  m_entry.lastRepeat = now;
  if (m_role == ROLE_CLIENT) {
    // The state it last sent, ready as it was when this side's match started.
    if (!m_entry.seen[0] && m_stateCache[0][0].type == MSG_PLAYER_STATE) SendOwnState(m_stateCache[0][0]);
    return;
  }
  // To each client, what the lobby last relayed to it.
  const uint32_t players = std::min(m_playerCount, MAX_NET_PLAYERS);
  for (uint32_t j = 1; j < players; ++j) {
    if (!IsNetworkPeer(j) || m_entry.seen[j]) continue;
    PlayerState states[MAX_NET_PLAYERS];
    uint32_t count = 0;
    for (uint32_t i = 0; i < players; ++i) {
      if (i != j && m_stateCache[j][i].type == MSG_PLAYER_STATE) states[count++] = m_stateCache[j][i];
    }
    SendStates(j, states, count);
  }
}

void CQuorNet::SendCommand(CommandWord& word) {
  if (word.Has0(CommandWord::kChanged)) word.Set0(CommandWord::kValid, true);
  const bool pressed = word.Has0(CommandWord::kPressedWord);
  if (!word.Has0(CommandWord::kValid)) {
    // A pressed word is valid only at the poll its keys went down: after an empty one, the
    // same keys are pressed anew and go again.
    if (pressed) m_pressIdle = true;
    return;
  }
  word.SetCount(1);
  CommandWord& last = pressed ? m_lastPressedSent : m_lastHeldSent;
  if (word == last && !(pressed && m_pressIdle)) return;
  last = word;
  SendWord(word);
  word.Set0(CommandWord::kChanged, false);
  last.Set0(CommandWord::kChanged, false);
  if (pressed) {
    m_pressIdle = false;
    m_pressHeld = true;
  }
}

void CQuorNet::SendWord(const CommandWord& word) {
  const auto bytes = word.ToBytes();
  SendTo(PORT_COMMAND, m_serverAddress, bytes.data(), bytes.size());
}

void CQuorNet::RepeatCommands() {
  // The press first, as it went first; the server takes its repeat for no new press.
  if (m_pressHeld) SendWord(m_lastPressedSent);
  SendWord(m_lastHeldSent);
}

void CQuorNet::ReceiveCommands() {
  if (m_slots) {
    for (uint32_t j = 1; j < std::min(m_playerCount, MAX_NET_PLAYERS); ++j) {
      if (IsNetworkPeer(j)) m_slots[j].m_pressed = CommandWord();
    }
  }
  DrainSocket(PORT_COMMAND, &CQuorNet::OnCommandDatagram);
}

void CQuorNet::TakeHeld(uint32_t player, const CommandWord& word) {
  m_slots[player].m_held = word;
  const uint32_t pressKeys = m_pressTaken[player].word0 & CommandWord::kSevenKeys;
  if ((word.word0 & pressKeys) != pressKeys) m_pressLetGo[player] = true;
}

void CQuorNet::TakePress(uint32_t player, const CommandWord& word) {
  // The same keys again, none let go in between: the press repeated against loss, already taken.
  if (word == m_pressTaken[player] && !m_pressLetGo[player]) return;
  m_pressTaken[player] = word;
  m_pressLetGo[player] = false;
  PlayerSlot& slot = m_slots[player];
  // Presses taken in one frame add up, as keys that went down between two polls do.
  slot.m_pressed.word0 |= word.word0;
  slot.m_pressed.word1 |= word.word1;
  // Keys that went down are held at that poll, even when the held word that said so was lost.
  slot.m_held.word0 |= (word.word0 & CommandWord::kSevenKeys) | CommandWord::kValid;
}

void CQuorNet::OnCommandDatagram(const uint8_t* data, size_t length, const char* sender) {
  if (m_role != ROLE_SERVER || !m_slots) return;
  CommandWord words[MAX_COMMAND_RECORDS];
  const uint32_t count = DecodeCommands(data, length, words);
  const int32_t from = PeerIndexOf(sender);
  if (count == 0 || from < 1) return;
  m_entry.seen[from] = true;
  PlayerSlot& slot = m_slots[from];
  for (uint32_t k = 0; k < count; ++k) {
    const CommandWord& word = words[k];
    // A player speaks only for its own slot.
    if (word.Kind() != 0 || !word.Has0(CommandWord::kValid) || word.Player() != static_cast<uint32_t>(from)) continue;
    for (CommandWord* w : {&slot.m_held, &slot.m_pressed})
      w->word0 &= ~(CommandWord::kCountMask | CommandWord::kSpareMask);
    const uint32_t player = static_cast<uint32_t>(from);
    word.Has0(CommandWord::kPressedWord) ? TakePress(player, word) : TakeHeld(player, word);
  }
}

void CQuorNet::ClearSnapshot() { m_snapshotCount = 0; }

void CQuorNet::AddSnapshotRecord(const SnapshotRecord& record) {
  if (m_snapshotCount >= MAX_SNAPSHOT_RECORDS) return;
  SnapshotRecord& added = m_snapshot[m_snapshotCount++];
  added = record;
  added.type = MSG_SNAPSHOT;
  added.count = 0;
  m_snapshot[0].count = m_snapshotCount;
}

void CQuorNet::SendSnapshotTo(const char* address) { SendRecords(address, m_snapshot, m_snapshotCount); }

void CQuorNet::SendRecords(const char* address, const SnapshotRecord* records, uint32_t count) {
  if (count == 0) return;
  uint8_t bytes[MAX_SNAPSHOT_RECORDS * SNAPSHOT_RECORD_SIZE];
  PutRecords(records, count, bytes);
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
  m_entry.seen[0] = true;
  std::copy(records, records + count, m_snapshot);
  m_snapshotCount = count;
  for (uint32_t k = 0; k < count && m_receivedCount < kMaxReceivedRecords; ++k)
    m_received[m_receivedCount++] = records[k];
}
