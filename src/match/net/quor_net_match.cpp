// The match traffic: command words to the server, snapshots and final scores to the clients.
#include <algorithm>
#include <cstring>

#include "match/net/quor_net.h"
#include "match/run_game.h"
#include "platform/clock.h"
#include "world/character.h"
#include "world/player_slot.h"

int32_t CQuorNet::UpdateGame() {
  if (!m_slots) return 0;
  const uint32_t now = timeGetTime();
  if (!m_match.started) {
    m_match.started = true;
    m_match.startTime = m_match.lastStateRepeat = m_match.lastSnapshotTime = now;
  }
  if (m_role == ROLE_CLIENT) {
    PlayerSlot& local = m_slots[m_localIndex % kMaxMatchPlayers];
    SendCommand(local.m_pressed);
    if (!local.m_held.Has0(CommandWord::kValid) && !local.m_held.Has0(CommandWord::kChanged) &&
        (m_match.lastHeldSent.word0 & CommandWord::kSevenKeys) != 0) {
      // The words fall to zero under the pause menu: the server hears the keys let go.
      CommandWord idle(CommandWord::kValid, 0);
      idle.SetPlayer(m_localIndex);
      SendCommand(idle);
    } else {
      SendCommand(local.m_held);
    }
    // A press stays worth repeating only while all its keys are held: once one is let go, the
    // server would take the same keys again as a new press.
    const uint32_t pressKeys = m_match.lastPressedSent.word0 & CommandWord::kSevenKeys;
    if ((local.m_held.word0 & pressKeys) != pressKeys) m_match.pressHeld = false;
    if (now - m_match.lastCommandRepeat > NET_REPEAT_MS && m_match.lastHeldSent.Has0(CommandWord::kValid)) {
      m_match.lastCommandRepeat = now;
      RepeatCommands();
    }
    m_snapshotCount = 0;
    ReceiveSnapshot();
    RepeatLobbyStates(now);
    DropWaiting(PORT_JOIN);  // late answers to a join asked more than once
  } else if (m_role == ROLE_SERVER) {
    // Words that waited while the level loaded are a client's first of the match: they act (its
    // lobby took those sent before and dropped them, unless they came from the match).
    ReceiveCommands();
    RepeatLobbyStates(now);
    DropWaiting(PORT_JOIN);  // no lobby takes players during a match
    if (now - m_match.lastSnapshotTime > m_snapshotInterval) {
      m_match.lastSnapshotTime = now;
      ClearSnapshot();
      if (m_snapshotCallback) m_snapshotCallback();
      SendSnapshotToAll();
    }
    if (m_match.finalScoreCount > 0 && now - m_match.lastScoreRepeat > NET_REPEAT_MS) {
      // The final scores go once with the winner; they are repeated while the match runs out.
      m_match.lastScoreRepeat = now;
      SendRecordsToAll(m_match.finalScores, m_match.finalScoreCount);
    }
  }
  return 0;
}

void CQuorNet::RepeatLobbyStates(uint32_t now) {
  if (now - m_match.startTime > MATCH_ENTRY_REPEAT_MS || now - m_match.lastStateRepeat <= STATE_REPEAT_MS) return;
  m_match.lastStateRepeat = now;
  if (m_role == ROLE_CLIENT) {
    // The state it last sent, ready as it was when this side's match started.
    if (!m_match.seen[0] && m_lobby.stateCache[0][0].type == MSG_PLAYER_STATE) SendOwnState(m_lobby.stateCache[0][0]);
    return;
  }
  // To each client, what the lobby last relayed to it.
  SendStatesToClients([this](uint32_t j) { return !m_match.seen[j]; },
                      [this](uint32_t j, uint32_t i) -> const PlayerState* {
                        return m_lobby.stateCache[j][i].type == MSG_PLAYER_STATE ? &m_lobby.stateCache[j][i] : nullptr;
                      });
}

void CQuorNet::SendCommand(CommandWord& word) {
  if (word.Has0(CommandWord::kChanged)) word.Set0(CommandWord::kValid, true);
  const bool pressed = word.Has0(CommandWord::kPressedWord);
  if (!word.Has0(CommandWord::kValid)) {
    // A pressed word is valid only at the poll its keys went down: after an empty one, the
    // same keys are pressed anew and go again.
    if (pressed) m_match.pressIdle = true;
    return;
  }
  word.SetCount(1);
  CommandWord& last = pressed ? m_match.lastPressedSent : m_match.lastHeldSent;
  if (word == last && !(pressed && m_match.pressIdle)) return;
  last = word;
  SendWord(word);
  word.Set0(CommandWord::kChanged, false);
  last.Set0(CommandWord::kChanged, false);
  if (pressed) {
    m_match.pressIdle = false;
    m_match.pressHeld = true;
  }
}

void CQuorNet::SendWord(const CommandWord& word) {
  const auto bytes = word.ToBytes();
  SendTo(PORT_COMMAND, m_serverAddress, bytes.data(), bytes.size());
}

void CQuorNet::RepeatCommands() {
  // The press first, as it went first; the server takes its repeat for no new press.
  if (m_match.pressHeld) SendWord(m_match.lastPressedSent);
  SendWord(m_match.lastHeldSent);
}

void CQuorNet::ReceiveCommands() {
  if (m_slots) {
    for (uint32_t j = 1; j < MatchPlayers(); ++j) {
      if (!IsNetworkPeer(j)) continue;
      m_slots[j].m_pressed = CommandWord();
      // The words the lobby kept for the match came first.
      CommandWord kept[] = {m_match.keptPress[j], m_match.keptHeld[j]};
      m_match.keptPress[j] = m_match.keptHeld[j] = CommandWord();
      uint32_t count = 0;
      for (const CommandWord& word : kept) {
        if (word.Has0(CommandWord::kValid)) kept[count++] = word;
      }
      TakeWords(j, kept, count);
    }
  }
  DrainSocket(PORT_COMMAND, &CQuorNet::OnCommandDatagram);
}

void CQuorNet::TakeHeld(uint32_t player, const CommandWord& word) {
  m_slots[player].m_held = word;
  const uint32_t pressKeys = m_match.pressTaken[player].word0 & CommandWord::kSevenKeys;
  if ((word.word0 & pressKeys) != pressKeys) m_match.pressLetGo[player] = true;
}

void CQuorNet::TakePress(uint32_t player, const CommandWord& word) {
  // The same keys again, none let go in between: the press repeated against loss, already taken.
  if (word == m_match.pressTaken[player] && !m_match.pressLetGo[player]) return;
  m_match.pressTaken[player] = word;
  m_match.pressLetGo[player] = false;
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
  // A word with a field out of its range (not a player's keys, a player no match has) goes
  // whole; the others of the message count.
  const uint32_t count = KeepInRange(words, DecodeCommands(data, length, words));
  const int32_t from = PeerIndexOf(sender);
  if (count == 0 || from < 1) return;
  m_match.seen[from] = true;
  TakeWords(static_cast<uint32_t>(from), words, count);
}

void CQuorNet::TakeWords(uint32_t player, const CommandWord* words, uint32_t count) {
  PlayerSlot& slot = m_slots[player];
  for (uint32_t k = 0; k < count; ++k) {
    const CommandWord& word = words[k];
    // A player speaks only for its own slot.
    if (word.Player() != player) continue;
    for (CommandWord* w : {&slot.m_held, &slot.m_pressed})
      w->word0 &= ~(CommandWord::kCountMask | CommandWord::kSpareMask);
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

void CQuorNet::SendSnapshotToAll() { SendRecordsToAll(m_snapshot, m_snapshotCount); }

void CQuorNet::SendRecordsToAll(const SnapshotRecord* records, uint32_t count) {
  if (!m_slots || m_playerCount < 2) return;
  // Only players that joined over the network hear it; computer players' slots are skipped.
  for (uint32_t j = 1; j < MatchPlayers(); ++j) {
    if (IsNetworkPeer(j)) SendRecords(m_slots[j].m_address.c_str(), records, count);
  }
}

void CQuorNet::KeepFinalScores() {
  std::copy(m_snapshot, m_snapshot + m_snapshotCount, m_match.finalScores);
  m_match.finalScoreCount = m_snapshotCount;
  m_match.lastScoreRepeat = timeGetTime();
}

void CQuorNet::ReceiveSnapshot() {
  m_receivedCount = 0;
  DrainSocket(PORT_SNAPSHOT, &CQuorNet::OnSnapshotDatagram);
}

void CQuorNet::OnSnapshotDatagram(const uint8_t* data, size_t length, const char* sender) {
  if (m_role != ROLE_CLIENT || std::strcmp(sender, m_serverAddress) != 0) return;
  SnapshotRecord records[MAX_SNAPSHOT_RECORDS];
  // A record with a field out of its range (no snapshot's type, a drop of no food kind) goes
  // whole; the others of the message count.
  const uint32_t count = KeepInRange(records, DecodeSnapshot(data, length, records));
  if (count == 0) return;
  // In a lobby, a snapshot shows the host's match under way only while what the host waits for
  // holds as this side last heard it: every player ready. One that came earlier (a replay of the
  // last match, say) is for no match of this lobby; one naming a player this side has not heard
  // of would start a match without that player's fighter.
  const bool knownPlayers =
      std::all_of(records, records + count, [this](const SnapshotRecord& r) { return r.player < MatchPlayers(); });
  if (m_match.started || (EveryoneReady() && knownPlayers)) m_match.seen[0] = true;
  // A snapshot that came before this side's match started is evidence of a match, for the lobby;
  // its fighters and scores are no match's of this side.
  if (!m_match.started) return;
  // The first record of a message holds the count of what is kept of it: the match tells each
  // message of the frame (a final score table is one) from the next by it.
  records[0].count = count;
  for (uint32_t k = 1; k < count; ++k) records[k].count = 0;
  std::copy(records, records + count, m_snapshot);
  m_snapshotCount = count;
  if (m_receivedCount + count > kMaxReceivedRecords) return;
  std::copy(records, records + count, m_received + m_receivedCount);
  m_receivedCount += count;
}
