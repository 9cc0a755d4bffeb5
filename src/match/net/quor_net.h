#pragma once
#include <cstdint>
#include <functional>

#include "engine/network.h"
#include "match/net/wire.h"
#include "world/command_word.h"
#include "world/player_state.h"

class PlayerSlot;

// Who runs the match: a client, the server (every single-player match too), or nobody.
enum NetRole : int32_t { ROLE_CLIENT = 1, ROLE_SERVER = 2, ROLE_NONE = 3 };

constexpr uint16_t JOIN_PORT = 22181;
constexpr uint16_t COMMAND_PORT = 1885;
constexpr uint16_t SNAPSHOT_PORT = 6969;
constexpr uint16_t PLAYER_STATE_PORT = 12814;
constexpr uint32_t JOIN_TIMEOUT_MS = 4000;
constexpr uint32_t SNAPSHOT_INTERVAL_MS = 10;
// Commands, lobby states and final scores are sent on change or once; on a real network a lost
// datagram would leave a key held or a match without an end, so the latest is repeated this often.
constexpr uint32_t NET_REPEAT_MS = 100;
constexpr uint32_t STATE_REPEAT_MS = 250;
// A side whose match has started repeats its last lobby state to a peer not yet seen in the match
// (every STATE_REPEAT_MS) for this long at most: the last ready state of the lobby is sent in the
// frame the match starts, and without it the other side would wait in its lobby for good.
constexpr uint32_t MATCH_ENTRY_REPEAT_MS = 10000;
// A join request is asked again this often while the client waits for the answer.
constexpr uint32_t JOIN_REPEAT_MS = 500;
// While a join waits for its answer, the game is called back at least this often (to keep its
// window answering and its picture up).
constexpr uint32_t JOIN_WAIT_STEP_MS = 20;
// How many datagrams one frame takes off a socket at most.
constexpr uint32_t MAX_DATAGRAMS_PER_FRAME = 32;

enum NetPort : uint32_t {
  PORT_JOIN = 0,
  PORT_COMMAND = 1,
  PORT_SNAPSHOT = 2,
  PORT_PLAYER_STATE = 3,
  NUM_NET_PORTS = 4
};

// The network game over UDP: the role, the players, the server's address, two sockets per port
// (receive, bound and unblocked; send) and the lobby and match traffic. Single-player matches
// are a server game of one machine and open no sockets.
class CQuorNet : public CNetwork {
 public:
  using SnapshotCallback = std::function<void()>;
  // Called while a join waits; false gives the join up (the player closed the window).
  using WaitCallback = std::function<bool()>;

  // A network game object with no sockets and no host look-up: what a match started without the
  // network uses.
  CQuorNet() = default;
  CQuorNet(uint8_t major, uint8_t minor, uint16_t joinPort, uint16_t commandPort, uint16_t snapshotPort,
           uint16_t statePort, uint32_t joinTimeout, uint32_t snapshotInterval, uint32_t unused1, uint32_t unused2,
           SnapshotCallback callback, PlayerSlot* slots);
  ~CQuorNet() override;

  // Join and lobby.
  void CreateSockets();
  // Throws "(CQuorNet::BecomeServer) - Invalid p_maxPlayers" above 8. Joins, lobby states and
  // commands that waited for this machine before it hosted belong to no game of its own: dropped.
  void BecomeServer(bool singlePlayer, uint32_t maxPlayers);
  // False, with nothing sent, for a text that is not a dotted IPv4 address, and when no valid
  // reply comes from that address within the join time-out; the request is asked again every
  // JOIN_REPEAT_MS until then. A host that may take no players for up to hostBusyMs yet (its
  // result screen still shows) is asked for that much longer. The wait sleeps on the socket and
  // calls the wait callback every JOIN_WAIT_STEP_MS at most; false from it ends the join, false.
  bool JoinServer(const char* address, uint32_t hostBusyMs = 0);
  void SetWaitCallback(WaitCallback callback) { m_waitCallback = std::move(callback); }
  bool WaitForJoinReply(const char* address, uint32_t waitMs);
  void AcceptPlayers();
  void SendPlayerState();
  void ReceivePlayerStates();
  void RelayPlayerStates();
  // A client also reads its server's snapshots, the server its clients' command words: either
  // shows the match under way without this side.
  void UpdateLobby();
  // In a lobby: a peer was seen in the match, so this side enters it too (once its own player is
  // ready). Either side takes the evidence only while every player of its lobby, as it last heard
  // them, is ready. A client's is its server's snapshot, which the host sends only from a match it
  // started, again and again, repeating its lobby states meanwhile until the client catches up;
  // one naming a player the client has not heard of does not count. The server's is a client's
  // command word. Any other snapshot or word in a lobby is for no match and goes.
  bool MatchSeenUnderWay() const;
  // The match was decided and its result shows: what the exchange kept for it is forgotten, so
  // nothing of it starts or ends the next one.
  void EndMatch() { m_match = MatchExchange{}; }
  // Leaves the network game (the menus drop it, a match is unloaded): role none, no players, and
  // this machine is player 0 again. The left game's lobby records and whatever waits on the match
  // sockets are dropped with it.
  void Leave();
  // A computer player takes the next slot of this machine's game.
  void AddComputerPlayer() { ++m_playerCount; }

  NetRole Role() const { return m_role; }
  bool InNetworkGame() const { return m_role == ROLE_CLIENT || m_role == ROLE_SERVER; }
  bool IsSinglePlayer() const { return m_singlePlayer != 0; }
  // Players 0 .. count - 1 take part; this machine's player among them.
  uint32_t PlayerCount() const { return m_playerCount; }
  // The players of a match: the player count, at most kMaxMatchPlayers.
  uint32_t MatchPlayers() const { return m_playerCount < kMaxMatchPlayers ? m_playerCount : kMaxMatchPlayers; }
  uint32_t LocalIndex() const { return m_localIndex; }
  uint32_t MaxPlayers() const { return m_maxPlayers; }
  const char* ServerAddress() const { return m_serverAddress; }

  // Tests and benchmarks that set a game up without the join and lobby steps, or that must not
  // wait as long as a player would.
  void SetRole(NetRole role, bool singlePlayer = false);
  void SetPlayerCount(uint32_t count) { m_playerCount = count; }
  void SetLocalIndex(uint32_t index) { m_localIndex = index; }
  void SetServerAddress(const char* address);
  void SetJoinTimeout(uint32_t ms) { m_joinTimeout = ms; }
  // Every port 0: the system picks free ones, so the game shares none with another.
  void UseSystemChosenPorts();

  // Match traffic, once per match frame; always 0. The server takes the command words that came
  // while its level loaded, and those its lobby kept. For a while both sides repeat their last
  // lobby states to the peers not yet seen in the match.
  int32_t UpdateGame();
  void SendCommand(CommandWord& word);
  // On the server a network player's pressed word acts in one frame only, as a local one does:
  // each frame starts with it empty, and a press repeated against loss presses nothing again.
  void ReceiveCommands();
  void ClearSnapshot();
  SnapshotRecord* GetSnapshot() { return m_snapshot; }
  const SnapshotRecord* GetSnapshot() const { return m_snapshot; }
  uint32_t SnapshotCount() const { return m_snapshotCount; }
  // Appends the record at [count] with the snapshot's type and writes the new count into record 0;
  // each field is cut to its width when the snapshot is packed.
  void AddSnapshotRecord(const SnapshotRecord& record);
  void SendSnapshotToAll();
  void SendSnapshotTo(const char* address);
  // Takes every snapshot waiting (up to the frame's limit) into the received records, in order.
  void ReceiveSnapshot();
  // The records of the snapshot messages received this frame since the match started, oldest
  // first, each message whole, its first record holding its count and no other (a client applies
  // them all, so the newest fighter records hold and no drop or score is missed).
  const SnapshotRecord* ReceivedRecords() const { return m_received; }
  uint32_t ReceivedCount() const { return m_receivedCount; }
  // The server keeps the final scores and repeats them for a while.
  void KeepFinalScores();
  const SnapshotRecord* FinalScores() const { return m_match.finalScores; }
  uint32_t FinalScoreCount() const { return m_match.finalScoreCount; }

  // One datagram as it came off its socket, with its sender's dotted address: what the socket
  // loops above hand on, each dropped unless it is whole, well-formed and from the right peer.
  void OnJoinDatagram(const uint8_t* data, size_t length, const char* sender);
  void OnPlayerStateDatagram(const uint8_t* data, size_t length, const char* sender);
  void OnCommandDatagram(const uint8_t* data, size_t length, const char* sender);
  void OnSnapshotDatagram(const uint8_t* data, size_t length, const char* sender);
  // Forgets this frame's received records (the client's snapshot loop starts with it).
  void ClearReceived() { m_receivedCount = 0; }

  // Whether slot i is a player that joined over the network (on the server), or the server (on a
  // client): the only slots anything is sent to.
  bool IsNetworkPeer(uint32_t i) const;

  // What the exchange last sent: the state of player i to client j (on a client [0][0] is its
  // own), the held word.
  const PlayerState& SentState(uint32_t client, uint32_t player) const { return m_lobby.stateCache[client][player]; }
  const CommandWord& LastHeldSent() const { return m_match.lastHeldSent; }
  int ReceiveSocket(NetPort port) const { return m_sockets[2 * port]; }
  int SendSocket(NetPort port) const { return m_sockets[2 * port + 1]; }

 private:
  uint32_t m_playerCount = 0;  // players 0 .. count - 1 take part, at most 8
  SnapshotRecord m_snapshot[MAX_SNAPSHOT_RECORDS];
  uint32_t m_snapshotCount = 0;
  int m_sockets[2 * NUM_NET_PORTS] = {kNoSocket, kNoSocket, kNoSocket, kNoSocket,
                                      kNoSocket, kNoSocket, kNoSocket, kNoSocket};
  uint16_t m_ports[NUM_NET_PORTS] = {JOIN_PORT, COMMAND_PORT, SNAPSHOT_PORT, PLAYER_STATE_PORT};
  char m_serverAddress[16] = {};
  uint32_t m_snapshotInterval = SNAPSHOT_INTERVAL_MS;
  uint32_t m_joinTimeout = JOIN_TIMEOUT_MS;
  uint32_t m_maxPlayers = 0;
  SnapshotCallback m_snapshotCallback;
  WaitCallback m_waitCallback;
  PlayerSlot* m_slots = nullptr;
  uint32_t m_localIndex = 0;
  uint8_t m_singlePlayer = 0;
  NetRole m_role = ROLE_NONE;

  using DatagramHandler = void (CQuorNet::*)(const uint8_t* data, size_t length, const char* sender);
  // The largest message: 63 command words.
  static constexpr size_t kMaxDatagram = MAX_COMMAND_RECORDS * COMMAND_WORD_SIZE;
  // Takes the datagrams waiting on a receive socket off it, at most a frame's worth, each whole,
  // and hands each to the handler.
  void DrainSocket(NetPort port, DatagramHandler handler);
  void SendTo(NetPort port, const char* address, const uint8_t* data, size_t length);
  // A new network game (hosted, joined or left): caches and peers forgotten, and the match's
  // exchange with them.
  void ResetExchange();
  void SendRecords(const char* address, const SnapshotRecord* records, uint32_t count);
  // To every network client.
  void SendRecordsToAll(const SnapshotRecord* records, uint32_t count);
  void SendStates(uint32_t client, const PlayerState* states, uint32_t count);
  // To each network client j (those the filter lets through), in one datagram, the states
  // pick(j, i) gives for the other players i; null leaves player i out.
  void SendStatesToClients(const std::function<bool(uint32_t client)>& filter,
                           const std::function<const PlayerState*(uint32_t client, uint32_t player)>& pick);
  // The state of player i as the lobby holds it, when it is one and not client j's own; else null.
  const PlayerState* LobbyStateFor(uint32_t client, uint32_t player) const;
  // Slot j whose address the sender has, among the joined players; -1 when none.
  int32_t PeerIndexOf(const char* sender) const;
  void ReplyToJoin(const char* sender, uint32_t players);
  void SendJoinRequest(const char* address);
  // The join's wait itself: true when the server answered.
  bool WaitForReply(const char* address, uint32_t waitMs);
  void ApplyPlayerStates(const PlayerState* states, uint32_t count, const char* sender);
  // Reads what waits on the receive socket and drops it.
  void DropWaiting(NetPort port);
  // Command words, snapshots and lobby states of a game this machine is no longer in.
  void DropMatchTraffic();
  // Server lobby: a command word from a joined player in the match marks it there and is kept for
  // the match; any other goes.
  void OnLobbyCommandDatagram(const uint8_t* data, size_t length, const char* sender);
  // Every player of the lobby, this machine's included, ready as the lobby last heard it: what the
  // host waits for to start its match, and what either side asks of evidence that it started.
  bool EveryoneReady() const;
  // Server: what a network player sent, as the match takes it.
  void TakeWords(uint32_t player, const CommandWord* words, uint32_t count);
  // In the match: the last lobby states again to the peers not yet seen in it.
  void RepeatLobbyStates(uint32_t now);
  void SendOwnState(const PlayerState& state);
  // Client: the press last sent, again with the held word's repeat while its keys stay held.
  void RepeatCommands();
  void SendWord(const CommandWord& word);
  // Server: a network player's pressed word, held word.
  void TakePress(uint32_t player, const CommandWord& word);
  void TakeHeld(uint32_t player, const CommandWord& word);

  bool m_socketsCreated = false;
  // What one lobby keeps of its peers, for the lobby and its match: one value, forgotten whole by
  // assignment with the match's exchange when the next lobby opens or this machine leaves. The
  // sockets, ports and callbacks outlive every match, for the whole run.
  struct LobbyExchange {
    // The players that joined over the network (the server, on a client).
    bool peer[kMaxMatchPlayers] = {};
    // The state of player i last sent to client j (on a client, [0][0]: its own to the server).
    PlayerState stateCache[kMaxMatchPlayers][kMaxMatchPlayers];
    // When the lobby last sent its states again.
    uint32_t lastStateRepeat = 0;
  };
  LobbyExchange m_lobby;
  // What one match needs to start and to end: the way in from the lobby, the command words and
  // presses, the final scores. One value, forgotten whole by assignment when a lobby opens (host,
  // join, leave) and when the match ends (EndMatch); nothing of it outlives its match.
  struct MatchExchange {
    // The first match frame has run: its time starts the lobby-state repeats and the server's
    // snapshot clock.
    bool started = false;
    uint32_t startTime = 0;
    uint32_t lastStateRepeat = 0;
    uint32_t lastSnapshotTime = 0;
    // The peers seen in the match (a snapshot from the server, a command word from a client).
    bool seen[kMaxMatchPlayers] = {};
    // Server: the last held and pressed words each client sent from its match while this host was
    // still in its lobby (invalid: none), taken at the first match frame.
    CommandWord keptHeld[kMaxMatchPlayers];
    CommandWord keptPress[kMaxMatchPlayers];
    // Client: the words last sent; no key went down since the last press sent, so the same keys
    // again are a new press; the last press sent is still held and worth repeating.
    CommandWord lastHeldSent;
    CommandWord lastPressedSent;
    bool pressIdle = true;
    bool pressHeld = false;
    uint32_t lastCommandRepeat = 0;
    // Server, per network player: the press that acted last, and whether one of its keys has been
    // let go since (only then can the same press act again).
    CommandWord pressTaken[kMaxMatchPlayers];
    bool pressLetGo[kMaxMatchPlayers] = {};
    // Server: the final scores sent at the decision, repeated while the match runs out.
    SnapshotRecord finalScores[MAX_SNAPSHOT_RECORDS];
    uint32_t finalScoreCount = 0;
    uint32_t lastScoreRepeat = 0;
  };
  MatchExchange m_match;
  static constexpr uint32_t kMaxReceivedRecords = MAX_SNAPSHOT_RECORDS * MAX_DATAGRAMS_PER_FRAME;
  SnapshotRecord m_received[kMaxReceivedRecords];
  uint32_t m_receivedCount = 0;
};
