#include "match/net/quor_net.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/clock.h"
#include "platform/udp.h"
#include "shell/error_message.h"
#include "world/player_slot.h"

namespace {

// At most 15 characters into the 16 of `to`, zeros after them.
void CopyAddress(char* to, const char* from) {
  std::size_t length = 0;
  while (length < 15 && from[length] != '\0') ++length;
  std::memset(to, 0, 16);
  std::memcpy(to, from, length);
}

}  // namespace

CQuorNet::CQuorNet(uint8_t major, uint8_t minor, uint16_t joinPort, uint16_t commandPort, uint16_t snapshotPort,
                   uint16_t statePort, uint32_t joinTimeout, uint32_t snapshotInterval, uint32_t, uint32_t,
                   SnapshotCallback callback, PlayerSlot* slots)
    : m_ports{joinPort, commandPort, snapshotPort, statePort},
      m_snapshotInterval(snapshotInterval),
      m_joinTimeout(joinTimeout),
      m_snapshotCallback(std::move(callback)),
      m_slots(slots) {
  Init(major, minor);
}

CQuorNet::~CQuorNet() {
  for (int& socket : m_sockets) {
    if (socket != kNoSocket) CloseSocket(socket);
    socket = kNoSocket;
  }
}

void CQuorNet::CreateSockets() {
  if (m_socketsCreated) return;
  try {
    for (uint32_t p = 0; p < NUM_NET_PORTS; ++p) {
      m_sockets[2 * p] = CreateSocket();
      Bind(m_sockets[2 * p], m_ports[p]);
      SetNonBlocking(m_sockets[2 * p]);
      m_sockets[2 * p + 1] = CreateSocket();
    }
  } catch (...) {
    // A later attempt starts afresh rather than binding the ports twice.
    for (int& socket : m_sockets) {
      if (socket != kNoSocket) CloseSocket(socket);
      socket = kNoSocket;
    }
    throw;
  }
  m_socketsCreated = true;
}

void CQuorNet::ResetExchange() {
  m_lobby = LobbyExchange{};
  m_snapshotCount = 0;
  m_receivedCount = 0;
  m_match = MatchExchange{};
}

void CQuorNet::BecomeServer(bool singlePlayer, uint32_t maxPlayers) {
  if (maxPlayers > kMaxMatchPlayers) throw MakeErrorMessage("(CQuorNet::BecomeServer) - Invalid p_maxPlayers");
  ResetExchange();
  m_maxPlayers = maxPlayers;
  m_singlePlayer = singlePlayer ? 1 : 0;
  m_role = ROLE_SERVER;
  CopyAddress(m_serverAddress, m_localIP);
  // A single-player match is a server game nobody can join: no sockets.
  if (!singlePlayer) {
    CreateSockets();
    // Sent before this lobby took players (during the last match, say): a join would become a
    // player who is not there, a state or a command would speak for a slot of the last game.
    for (NetPort port : {PORT_JOIN, PORT_PLAYER_STATE, PORT_COMMAND}) DropWaiting(port);
  }
  m_localIndex = 0;
  if (m_slots) {
    m_slots[0].m_index = 0;
    m_slots[0].m_address = m_serverAddress;
  }
  m_playerCount = 1;
}

bool CQuorNet::JoinServer(const char* address, uint32_t hostBusyMs) {
  if (!platform::ParseDottedAddress(address, nullptr)) return false;
  CreateSockets();
  SendJoinRequest(address);
  if (!WaitForJoinReply(address, m_joinTimeout + hostBusyMs)) return false;
  m_role = ROLE_CLIENT;
  m_singlePlayer = 0;
  // Snapshots and scores of a match left early still wait: the next match would end on them.
  DropMatchTraffic();
  return true;
}

void CQuorNet::SendJoinRequest(const char* address) {
  uint8_t bytes[JOIN_MESSAGE_SIZE];
  PutRecord(JoinRequest{}, bytes);
  SendTo(PORT_JOIN, address, bytes, sizeof bytes);
}

bool CQuorNet::WaitForJoinReply(const char* address, uint32_t waitMs) {
  const bool joined = WaitForReply(address, waitMs);
  // Once more as the wait ends, so that nothing done during its last step outlives it.
  if (m_waitCallback) m_waitCallback();
  return joined;
}

bool CQuorNet::WaitForReply(const char* address, uint32_t waitMs) {
  const uint32_t start = timeGetTime();
  uint32_t lastRequest = start;
  uint32_t lastCallback = start - JOIN_WAIT_STEP_MS;  // the game is called back at once
  for (uint32_t now = start; now - start <= waitMs; now = timeGetTime()) {
    // A lost request or reply is made good by asking again; the server answers a player it
    // already took with that player's own count.
    if (now - lastRequest >= JOIN_REPEAT_MS) {
      lastRequest = now;
      SendJoinRequest(address);
    }
    // The game keeps its window answering, whatever arrives meanwhile.
    if (m_waitCallback && now - lastCallback >= JOIN_WAIT_STEP_MS) {
      lastCallback = now;
      if (!m_waitCallback()) return false;
    }
    uint8_t buffer[JOIN_MESSAGE_SIZE];
    char sender[16] = {};
    const int32_t length = ReceiveWhole(buffer, sizeof buffer, sender, ReceiveSocket(PORT_JOIN));
    if (length < 0) {
      // Nothing waits: sleep on the socket until a datagram comes, or the next request, call back
      // or the end of the wait is due.
      const uint32_t later = timeGetTime();
      const auto left = [later](uint32_t since, uint32_t period) { return period - std::min(later - since, period); };
      uint32_t sleepMs = std::min(left(lastRequest, JOIN_REPEAT_MS), left(start, waitMs));
      if (m_waitCallback) sleepMs = std::min(sleepMs, left(lastCallback, JOIN_WAIT_STEP_MS));
      WaitForDatagram(ReceiveSocket(PORT_JOIN), std::max<uint32_t>(sleepMs, 1));
      continue;
    }
    JoinReply reply;
    if (!DecodeJoin(buffer, static_cast<size_t>(length), &reply)) continue;
    // Only the server asked may answer.
    if (std::strcmp(sender, address) != 0) continue;
    const uint32_t players = reply.players;
    ResetExchange();
    m_playerCount = players;
    m_localIndex = players - 1;
    CopyAddress(m_serverAddress, sender);
    m_lobby.peer[0] = true;
    return true;
  }
  return false;
}

void CQuorNet::Leave() {
  // This machine is player 0 again: slot 0 must not keep another player's record (a ready host's
  // would hold the menus' arrows as a ready player's).
  if (m_slots) {
    for (uint32_t i = 0; i < MatchPlayers(); ++i) m_slots[i].m_state = PlayerState{};
  }
  m_role = ROLE_NONE;
  m_playerCount = 0;
  m_localIndex = 0;
  ResetExchange();
  DropMatchTraffic();
}

void CQuorNet::SetRole(NetRole role, bool singlePlayer) {
  m_role = role;
  m_singlePlayer = singlePlayer ? 1 : 0;
}

void CQuorNet::SetServerAddress(const char* address) { CopyAddress(m_serverAddress, address); }

void CQuorNet::UseSystemChosenPorts() { std::fill(std::begin(m_ports), std::end(m_ports), uint16_t{0}); }

bool CQuorNet::IsNetworkPeer(uint32_t i) const { return i < kMaxMatchPlayers && m_lobby.peer[i]; }

int32_t CQuorNet::PeerIndexOf(const char* sender) const {
  if (!m_slots) return -1;
  for (uint32_t j = 1; j < MatchPlayers(); ++j) {
    if (m_lobby.peer[j] && m_slots[j].m_address == sender) return static_cast<int32_t>(j);
  }
  return -1;
}

void CQuorNet::DrainSocket(NetPort port, DatagramHandler handler) {
  if (ReceiveSocket(port) == kNoSocket) return;
  for (uint32_t n = 0; n < MAX_DATAGRAMS_PER_FRAME; ++n) {
    uint8_t buffer[kMaxDatagram];
    char sender[16] = {};
    const int32_t length = ReceiveWhole(buffer, sizeof buffer, sender, ReceiveSocket(port));
    if (length < 0) return;
    // Longer than any message: already off the socket, dropped.
    if (static_cast<size_t>(length) <= sizeof buffer) (this->*handler)(buffer, static_cast<size_t>(length), sender);
  }
}

void CQuorNet::DropWaiting(NetPort port) {
  if (ReceiveSocket(port) == kNoSocket) return;
  // Bounded, so a flood cannot hold the frame.
  for (uint32_t n = 0; n < 64 * MAX_DATAGRAMS_PER_FRAME; ++n) {
    uint8_t buffer[kMaxDatagram];
    char sender[16] = {};
    if (ReceiveWhole(buffer, sizeof buffer, sender, ReceiveSocket(port)) < 0) return;
  }
}

void CQuorNet::DropMatchTraffic() {
  for (NetPort port : {PORT_COMMAND, PORT_SNAPSHOT, PORT_PLAYER_STATE}) DropWaiting(port);
}

void CQuorNet::SendTo(NetPort port, const char* address, const uint8_t* data, size_t length) {
  if (SendSocket(port) == kNoSocket) return;
  Send(SendSocket(port), address, m_ports[port], data, static_cast<uint8_t>(length));
}

void CQuorNet::ReplyToJoin(const char* sender, uint32_t players) {
  uint8_t bytes[JOIN_MESSAGE_SIZE];
  PutRecord(JoinReply{.players = players}, bytes);
  SendTo(PORT_JOIN, sender, bytes, sizeof bytes);
}

void CQuorNet::SendStates(uint32_t client, const PlayerState* states, uint32_t count) {
  if (count == 0 || !IsNetworkPeer(client)) return;
  uint8_t bytes[MAX_STATE_RECORDS * PLAYER_STATE_SIZE];
  for (uint32_t k = 0; k < count; ++k) {
    PlayerState out = states[k];
    // Receivers read count x 8 bytes: the count travels in the first record, never in a cache.
    out.count = k == 0 ? count : 0;
    PutRecord(out, bytes + k * PLAYER_STATE_SIZE);
  }
  SendTo(PORT_PLAYER_STATE, m_slots[client].m_address.c_str(), bytes, count * PLAYER_STATE_SIZE);
}

void CQuorNet::SendStatesToClients(const std::function<bool(uint32_t client)>& filter,
                                   const std::function<const PlayerState*(uint32_t client, uint32_t player)>& pick) {
  if (!m_slots) return;
  const uint32_t players = MatchPlayers();
  for (uint32_t j = 1; j < players; ++j) {
    if (!IsNetworkPeer(j) || !filter(j)) continue;
    PlayerState states[kMaxMatchPlayers];
    uint32_t count = 0;
    for (uint32_t i = 0; i < players; ++i) {
      if (i == j) continue;
      if (const PlayerState* state = pick(j, i)) states[count++] = *state;
    }
    SendStates(j, states, count);
  }
}

const PlayerState* CQuorNet::LobbyStateFor(uint32_t client, uint32_t player) const {
  const PlayerState& s = m_slots[player].m_state;
  return s.type == MSG_PLAYER_STATE && s.player != client ? &s : nullptr;
}

void CQuorNet::AcceptPlayers() { DrainSocket(PORT_JOIN, &CQuorNet::OnJoinDatagram); }

void CQuorNet::OnJoinDatagram(const uint8_t* data, size_t length, const char* sender) {
  if (m_role != ROLE_SERVER || !m_slots) return;
  JoinRequest request;
  if (!DecodeJoin(data, length, &request)) return;
  const int32_t known = PeerIndexOf(sender);
  if (known >= 1) {
    // The player asks again: its own index back, then every client hears every state again.
    ReplyToJoin(sender, static_cast<uint32_t>(known) + 1);
    SendStatesToClients([](uint32_t) { return true; },
                        [this](uint32_t j, uint32_t i) -> const PlayerState* {
                          const PlayerState* s = LobbyStateFor(j, i);
                          if (s) m_lobby.stateCache[j][i] = *s;
                          return s;
                        });
    return;
  }
  if (m_playerCount >= std::min(m_maxPlayers, kMaxMatchPlayers)) return;  // full: the asking client times out
  const uint32_t index = m_playerCount;
  PlayerSlot fresh;
  fresh.m_address = sender;
  fresh.m_index = static_cast<int32_t>(index);
  fresh.m_joinTime = timeGetTime();
  // Not ready until it says otherwise: the lobby relays the newcomer to every client from now on,
  // so that no client sees all ready while the host waits for it.
  fresh.m_state.type = MSG_PLAYER_STATE;
  fresh.m_state.player = index;
  m_slots[index] = fresh;
  m_lobby.peer[index] = true;
  m_playerCount += 1;
  ReplyToJoin(sender, m_playerCount);
}

void CQuorNet::SendPlayerState() {
  if (!m_slots || m_role != ROLE_CLIENT) return;
  const PlayerState& state = m_slots[m_localIndex % kMaxMatchPlayers].m_state;
  const uint32_t now = timeGetTime();
  // Sent on change, and repeated now and then in case the last one was lost.
  const bool changed = !(state == m_lobby.stateCache[0][0]);
  const bool due = state.type == MSG_PLAYER_STATE && now - m_lobby.lastStateRepeat > STATE_REPEAT_MS;
  if (!changed && !due) return;
  m_lobby.lastStateRepeat = now;
  m_lobby.stateCache[0][0] = state;
  SendOwnState(state);
}

void CQuorNet::SendOwnState(const PlayerState& state) {
  PlayerState out = state;
  out.count = 1;
  uint8_t bytes[PLAYER_STATE_SIZE];
  PutRecord(out, bytes);
  SendTo(PORT_PLAYER_STATE, m_serverAddress, bytes, sizeof bytes);
}

void CQuorNet::ApplyPlayerStates(const PlayerState* states, uint32_t count, const char* sender) {
  if (!m_slots) return;
  int32_t from = -1;
  if (m_role == ROLE_SERVER) {
    from = PeerIndexOf(sender);
    if (from < 1) return;
  } else if (m_role != ROLE_CLIENT || std::strcmp(sender, m_serverAddress) != 0) {
    return;
  }
  for (uint32_t k = 0; k < count; ++k) {
    PlayerState state = states[k];
    state.count = 0;
    const uint32_t player = state.player;
    // A client speaks only for itself; the server never sends a client its own record.
    if (m_role == ROLE_SERVER ? player != static_cast<uint32_t>(from) : player == m_localIndex) continue;
    // A field out of its range (a fighter beyond the roster, a mode, colour, map or lives setting
    // the game does not have, a record not in use) names no player's choice: the record goes
    // whole, so that it neither counts a player nor reaches a match.
    if (!InRange(state)) continue;
    m_slots[player].m_state = state;
    if (m_role == ROLE_CLIENT && m_playerCount <= player) m_playerCount = player + 1;
  }
}

void CQuorNet::ReceivePlayerStates() { DrainSocket(PORT_PLAYER_STATE, &CQuorNet::OnPlayerStateDatagram); }

void CQuorNet::OnPlayerStateDatagram(const uint8_t* data, size_t length, const char* sender) {
  PlayerState states[MAX_STATE_RECORDS];
  const uint32_t count = DecodePlayerStates(data, length, states);
  if (count > 0) ApplyPlayerStates(states, count, sender);
}

void CQuorNet::RelayPlayerStates() {
  if (!m_slots || m_playerCount < 2) return;
  const uint32_t now = timeGetTime();
  if (now - m_lobby.lastStateRepeat > STATE_REPEAT_MS) {
    // Now and then everything again, so a lost relay is made good.
    m_lobby.lastStateRepeat = now;
    for (auto& row : m_lobby.stateCache) std::fill(std::begin(row), std::end(row), PlayerState{});
  }
  SendStatesToClients([](uint32_t) { return true; },
                      [this](uint32_t j, uint32_t i) -> const PlayerState* {
                        const PlayerState* s = LobbyStateFor(j, i);
                        if (!s || *s == m_lobby.stateCache[j][i]) return nullptr;
                        m_lobby.stateCache[j][i] = *s;
                        return s;
                      });
}

void CQuorNet::UpdateLobby() {
  if (m_role == ROLE_CLIENT) {
    SendPlayerState();
    ReceivePlayerStates();
    ReceiveSnapshot();
    // Answers to a join that was asked again, and anyone's requests: nothing for a client.
    DropWaiting(PORT_JOIN);
  } else if (m_role == ROLE_SERVER) {
    if (!m_slots || !m_slots[0].m_state.start) {
      AcceptPlayers();
      ReceivePlayerStates();
      DrainSocket(PORT_COMMAND, &CQuorNet::OnLobbyCommandDatagram);
    } else {
      DropWaiting(PORT_JOIN);  // closed to joins: they are dropped, not kept for the next lobby
    }
    RelayPlayerStates();
  }
}

bool CQuorNet::EveryoneReady() const {
  if (!m_slots) return false;
  for (uint32_t i = 0; i < MatchPlayers(); ++i) {
    if (m_slots[i].m_state.type != MSG_PLAYER_STATE || m_slots[i].m_state.ready == 0) return false;
  }
  return true;
}

void CQuorNet::OnLobbyCommandDatagram(const uint8_t* data, size_t length, const char* sender) {
  CommandWord words[MAX_COMMAND_RECORDS];
  const int32_t from = PeerIndexOf(sender);
  const uint32_t count = KeepInRange(words, DecodeCommands(data, length, words));
  // Sent before every player of the lobby was ready, as this host last heard them (the sender's
  // repeated ready state included): a word of the lobby, for no match. Once all are, the client
  // saw everybody ready and is in its match.
  if (from < 1 || count == 0 || !EveryoneReady()) return;
  const auto player = static_cast<uint32_t>(from);
  m_match.seen[player] = true;
  for (uint32_t k = 0; k < count; ++k) {
    const CommandWord& word = words[k];
    if (word.Player() != player) continue;  // a player speaks only for its own slot
    (word.Has0(CommandWord::kPressedWord) ? m_match.keptPress : m_match.keptHeld)[player] = word;
  }
}

bool CQuorNet::MatchSeenUnderWay() const {
  return std::any_of(std::begin(m_match.seen), std::end(m_match.seen), [](bool seen) { return seen; });
}
