#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/food_masters.h"
#include "fixtures/lobby_state.h"
#include "fixtures/own_network.h"
#include "fixtures/raw_peer.h"
#include "fixtures/test_match.h"
#include "match/net/quor_net.h"
#include "match/net/wire.h"
#include "match/run_game.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "shell/error_message.h"
#include "world/game_object.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes JoinBytes(uint32_t word) {
  Bytes b(4);
  PutWords(&word, 1, b.data());
  return b;
}

// The host's answer to a join: the player count of its game, the asking player's included.
uint32_t JoinReplyWord(uint32_t players) { return RecordWords(JoinReply{.players = players})[0]; }

Bytes StateBytes(std::initializer_list<PlayerState> states) {
  Bytes b(states.size() * PLAYER_STATE_SIZE);
  PutRecords(std::data(states), states.size(), b.data());
  return b;
}

Bytes SnapshotBytes(const CQuorNet& net) {
  Bytes b(net.SnapshotCount() * SNAPSHOT_RECORD_SIZE);
  PutRecords(net.GetSnapshot(), net.SnapshotCount(), b.data());
  return b;
}

PlayerState State(uint32_t player, uint32_t fighter, bool ready, uint32_t count = 0) {
  return fixtures::LobbyState(player, fighter, ready, 7, count);
}

TEST(NetWire, MessagesHaveExactlyTheirBytes) {
  EXPECT_EQ(JoinBytes(JOIN_REQUEST), (Bytes{0x05, 0, 0, 0}));
  EXPECT_EQ(JoinBytes(JoinReplyWord(2)), (Bytes{0x8D, 0, 0, 0}));
  EXPECT_EQ(JoinBytes(JoinReplyWord(3)), (Bytes{0xCD, 0, 0, 0}));

  // A client's lobby record on entering, then with fighter 3 chosen (colour bits masked).
  EXPECT_EQ(StateBytes({State(1, 0, false, 1)})[0] | StateBytes({State(1, 0, false, 1)})[1] << 8, 0x2006);
  PlayerState chosen = State(1, 3, true, 1);
  EXPECT_EQ(RecordWords(chosen)[0] & 0xFFFF, 0x2346u);

  // Player 1 presses attack, then holds it.
  CommandWord pressed(CommandWord::kValid | CommandWord::kAttack | CommandWord::kPressedWord, 0);
  pressed.SetPlayer(1);
  pressed.SetCount(1);
  EXPECT_EQ(pressed.ToBytes(), (std::array<uint8_t, 8>{0x80, 0x20, 0x08, 0x11, 0, 0, 0, 0}));
  CommandWord held = pressed;
  held.Set0(CommandWord::kPressedWord, false);
  EXPECT_EQ(held.ToBytes(), (std::array<uint8_t, 8>{0x80, 0x20, 0x08, 0x01, 0, 0, 0, 0}));

  CQuorNet net;
  net.AddSnapshotRecord({.frame = 13, .player = 1, .x = 100, .y = 250, .health = 200, .energy = 100, .facing = 1,
                         .drop = NO_DROP, .lives = 5});
  net.AddSnapshotRecord({.frame = 63, .x = 4100, .y = static_cast<uint32_t>(-1), .health = 300, .energy = 127,
                         .status = 0x7F, .drop = 205 - 200, .lives = 8, .dropSide = 1, .dropNear = 1, .soundFlagA = 1});
  const Bytes bytes = SnapshotBytes(net);
  ASSERT_EQ(bytes.size(), 24u);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 12),
            (Bytes{0x4B, 0x13, 0x00, 0x00, 0x64, 0xA0, 0x0F, 0xC8, 0x64, 0xC0, 0x58, 0x00}));
  // Fields arrive modulo their widths: x 4100 as 4, y -1 as 4095, health 300 as 44, lives 8 as 0.
  const SnapshotRecord second = TakeRecord<SnapshotRecord>(bytes.data() + 12);
  EXPECT_EQ(second.count, 0u);
  EXPECT_EQ(second.x, 4u);
  EXPECT_EQ(second.y, 4095u);
  EXPECT_EQ(second.health, 44u);
  EXPECT_EQ(second.lives, 0u);
  EXPECT_EQ(second.drop, 5u);
  EXPECT_EQ(second.dropSide + second.dropNear, 2u);
  EXPECT_EQ(second.soundFlagA, 1u);
}

// Each field of a record set alone to all ones fills its own bits and no other's, and reads
// back as the largest value of its width.
template <class Record>
void ExpectEveryFieldAlone() {
  for (const RecordField<Record>& f : WireRecord<Record>::kFields) {
    Record r;
    for (const RecordField<Record>& other : WireRecord<Record>::kFields) r.*other.member = 0;
    r.*f.member = 0xFFFFFFFFu;
    const auto words = RecordWords(r);
    for (size_t w = 0; w < words.size(); ++w) EXPECT_EQ(words[w], w == f.wire.word ? FieldMask(f.wire) : 0u);
    uint8_t bytes[WireRecord<Record>::kWords * 4];
    PutRecord(r, bytes);
    EXPECT_EQ(TakeRecord<Record>(bytes).*f.member, FieldMask(f.wire) >> f.wire.shift);
  }
}

TEST(NetWire, EveryFieldTravelsInItsOwnBitsAndReceiversTakeOnlyItsRange) {
  ExpectEveryFieldAlone<JoinRequest>();
  ExpectEveryFieldAlone<JoinReply>();
  ExpectEveryFieldAlone<PlayerState>();
  ExpectEveryFieldAlone<SnapshotRecord>();
  // The last fighter of the roster and "no drop" name something; the next value does not.
  EXPECT_TRUE(InRange(PlayerState{.type = MSG_PLAYER_STATE, .fighter = kFighterTypeCount - 1}));
  EXPECT_FALSE(InRange(PlayerState{.type = MSG_PLAYER_STATE, .fighter = kFighterTypeCount}));
  EXPECT_TRUE(InRange(SnapshotRecord{.type = MSG_SNAPSHOT, .drop = NO_DROP}));
  EXPECT_FALSE(InRange(SnapshotRecord{.type = MSG_SNAPSHOT, .drop = NO_DROP + 1}));
}

TEST(NetWire, DatagramsWhoseLengthDoesNotMatchTheirHeaderAreDropped) {
  // Every length up to the largest message, of random bytes and of well-formed heads.
  platform::SeedRand(11);
  std::vector<uint8_t> noise(600);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(platform::Rand());
  PlayerState states[MAX_STATE_RECORDS];
  CommandWord words[MAX_COMMAND_RECORDS];
  SnapshotRecord records[MAX_SNAPSHOT_RECORDS];
  JoinRequest request;
  JoinReply reply;
  for (size_t length = 0; length <= noise.size(); ++length) {
    const uint8_t* d = noise.data();
    const uint32_t s = DecodePlayerStates(d, length, states);
    if (s) EXPECT_EQ(length, s * 8);
    const uint32_t c = DecodeCommands(d, length, words);
    if (c) EXPECT_EQ(length, c * 8);
    const uint32_t n = DecodeSnapshot(d, length, records);
    if (n) EXPECT_EQ(length, n * 12);
    if (DecodeJoin(d, length, &request)) EXPECT_EQ(length, 4u);
    if (DecodeJoin(d, length, &reply)) EXPECT_EQ(length, 4u);
  }
  struct Case {
    Bytes bytes;
    uint32_t (*decode)(const uint8_t*, size_t);
    uint32_t records;
  };
  const auto snap = [](const uint8_t* d, size_t n) {
    SnapshotRecord r[MAX_SNAPSHOT_RECORDS];
    return DecodeSnapshot(d, n, r);
  };
  const auto state = [](const uint8_t* d, size_t n) {
    PlayerState r[MAX_STATE_RECORDS];
    return DecodePlayerStates(d, n, r);
  };
  const auto command = [](const uint8_t* d, size_t n) {
    CommandWord r[MAX_COMMAND_RECORDS];
    return DecodeCommands(d, n, r);
  };
  Bytes nine(9 * 12, 0);
  nine[0] = 0x03 | (9 << 2);  // a snapshot announcing nine records
  Bytes one(12, 0);
  one[0] = 0x03 | (1 << 2);
  Bytes zero = one;
  zero[0] = 0x03;
  Bytes twoStates = StateBytes({State(1, 0, false, 2)});
  Bytes fine = StateBytes({State(1, 0, false, 2), State(2, 0, false)});
  Bytes commandKind1{0xA0, 0x20, 0x08, 0x01, 0, 0, 0, 0};
  Bytes command1{0x80, 0x20, 0x08, 0x01, 0, 0, 0, 0};
  Bytes command1Long = command1;
  command1Long.push_back(0);
  const Case cases[] = {{nine, snap, 0},        {one, snap, 1},
                        {zero, snap, 0},        {twoStates, state, 0},
                        {fine, state, 2},       {commandKind1, command, 0},
                        {command1, command, 1}, {command1Long, command, 0}};
  for (const Case& c : cases) EXPECT_EQ(c.decode(c.bytes.data(), c.bytes.size()), c.records);
}

// A server with two joined players and no sockets: what its handlers make of each datagram.
class NetServer : public testing::Test {
 protected:
  static constexpr const char* A = "10.77.0.2";
  static constexpr const char* B = "10.77.0.3";
  static constexpr const char* Stranger = "10.78.0.9";

  void SetUp() override {
    platform::SetClockForTest(500000);
    game = std::make_unique<CGameObject>();
    net().BecomeServer(true, 3);
    net().SetRole(ROLE_SERVER);  // a game others join, still without sockets
    Join(A);
    Join(B);
  }
  void TearDown() override { platform::ReleaseClockForTest(); }
  CQuorNet& net() { return game->m_net; }
  void Join(const char* from, uint32_t word = JOIN_REQUEST) {
    const Bytes b = JoinBytes(word);
    net().OnJoinDatagram(b.data(), b.size(), from);
  }
  void States(const Bytes& b, const char* from) { net().OnPlayerStateDatagram(b.data(), b.size(), from); }
  void Command(CommandWord w, const char* from) {
    const auto b = w.ToBytes();
    net().OnCommandDatagram(b.data(), b.size(), from);
  }

  std::unique_ptr<CGameObject> game;
};

TEST_F(NetServer, JoinsTakeTheNextSlotUpToTheMostPlayers) {
  // Hosted as a single-player game: no socket was opened.
  for (NetPort port : {PORT_JOIN, PORT_COMMAND, PORT_SNAPSHOT, PORT_PLAYER_STATE}) {
    EXPECT_EQ(net().ReceiveSocket(port), CNetwork::kNoSocket);
    EXPECT_EQ(net().SendSocket(port), CNetwork::kNoSocket);
  }
  EXPECT_EQ(net().PlayerCount(), 3u);
  EXPECT_EQ(game->m_players[1].m_address, A);
  EXPECT_EQ(game->m_players[2].m_address, B);
  EXPECT_EQ(game->m_players[2].m_index, 2);
  EXPECT_TRUE(net().IsNetworkPeer(1));
  Join(A);                                    // asks again: no new slot
  Join("10.77.0.4");                          // full
  Join("10.77.0.5", JoinReplyWord(2));        // a reply is no join
  Join("10.77.0.6", JOIN_REQUEST | 1u << 8);  // type 1 with the request bit: a join, but full
  EXPECT_EQ(net().PlayerCount(), 3u);
  EXPECT_FALSE(net().IsNetworkPeer(3));
  EXPECT_THROW(net().BecomeServer(false, 9), ErrorMessage);
}

TEST_F(NetServer, APlayersStateCountsOnlyFromItsOwnAddress) {
  States(StateBytes({State(1, 3, true, 1)}), A);
  EXPECT_EQ(RecordWords(game->m_players[1].m_state)[0] & 0xFFFF, 0x2342u);  // the count bits are not kept
  States(StateBytes({State(2, 5, true, 1)}), A);                  // A speaking for B
  States(StateBytes({State(1, 6, true, 1)}), Stranger);           // someone else speaking for A
  States(StateBytes({State(7, 6, true, 1)}), B);                  // a player that does not exist
  EXPECT_EQ(RecordWords(game->m_players[2].m_state)[0], 0x4002u);  // as its join left it: not ready
  EXPECT_EQ(GetState(game->m_players[1].m_state, state_field::kFighter), 3u);
  EXPECT_EQ(GetState(game->m_players[7].m_state, state_field::kType), 0u);
  EXPECT_EQ(net().PlayerCount(), 3u);
  // No eleventh fighter: the choice is not taken as ready.
  States(StateBytes({State(2, 12, true, 1)}), B);
  EXPECT_EQ(GetState(game->m_players[2].m_state, state_field::kReady), 0u);

  // Relays keep the states without the message's count, so they are not sent again next frame.
  game->m_players[0].m_state = State(0, 2, true);
  net().RelayPlayerStates();
  EXPECT_TRUE(net().SentState(2, 0) == game->m_players[0].m_state);
  EXPECT_EQ(GetState(net().SentState(2, 1), state_field::kCount), 0u);
  EXPECT_EQ(GetState(net().SentState(1, 1), state_field::kType), 0u);  // never a player's own
}

TEST_F(NetServer, CommandsCountOnlyFromTheirPlayersAddress) {
  CommandWord held(CommandWord::kValid | CommandWord::kLeft, 0);
  held.SetPlayer(1);
  held.SetCount(1);
  Command(held, A);
  EXPECT_TRUE(game->m_players[1].m_held.Has0(CommandWord::kLeft));
  CommandWord pressed(CommandWord::kValid | CommandWord::kAttack | CommandWord::kPressedWord, 0);
  pressed.SetPlayer(1);
  pressed.SetCount(1);
  Command(pressed, A);
  EXPECT_TRUE(game->m_players[1].m_pressed.Has0(CommandWord::kAttack));
  EXPECT_TRUE(game->m_players[1].m_held.Has0(CommandWord::kLeft));

  CommandWord forged(CommandWord::kValid | CommandWord::kRight, 0);
  forged.SetCount(1);
  for (uint32_t player : {0u, 1u, 2u}) {
    forged.SetPlayer(player);
    Command(forged, Stranger);
  }
  forged.SetPlayer(2);
  Command(forged, A);  // A speaking for B
  forged.SetPlayer(0);
  Command(forged, A);  // or for the server's own player
  for (uint32_t i = 0; i < 3; ++i) EXPECT_FALSE(game->m_players[i].m_held.Has0(CommandWord::kRight)) << i;
}

TEST_F(NetServer, APlayersPressActsInOneFrameAndItsRepeatsPressNothing) {
  constexpr uint32_t kA = CommandWord::kAttack, kL = CommandWord::kLeft;
  enum Step { kFrame, kPress, kHold };
  struct Case {
    Step step;
    uint32_t keys;
    uint32_t pressed;  // keys in the slot's words afterwards
    uint32_t held;
  };
  const Case cases[] = {
      {kPress, kA, kA, kA},  // its held word lost: the key that went down is held too
      {kFrame, 0, 0, kA},    // the next frame has no press
      {kPress, kA, 0, kA},   // the same press repeated against loss
      {kHold, kA, 0, kA},
      {kFrame, 0, 0, kA},
      {kPress, kA | kL, kA | kL, kA | kL},  // other keys are a new press
      {kHold, kA, kA | kL, kA},             // left let go
      {kFrame, 0, 0, kA},
      {kPress, kA | kL, kA | kL, kA | kL},  // so the same keys press again
      {kFrame, 0, 0, kA | kL},
      {kPress, kL, kL, kA | kL},
      {kPress, kA, kA | kL, kA | kL},  // two presses in one frame add up
  };
  for (const Case& c : cases) {
    if (c.step == kFrame) net().ReceiveCommands();
    if (c.step != kFrame) {
      CommandWord word(CommandWord::kValid | c.keys | (c.step == kPress ? CommandWord::kPressedWord : 0), 0);
      word.SetPlayer(1);
      word.SetCount(1);
      Command(word, A);
    }
    const PlayerSlot& slot = game->m_players[1];
    EXPECT_EQ(slot.m_pressed.word0 & CommandWord::kSevenKeys, c.pressed) << &c - cases;
    EXPECT_EQ(slot.m_held.word0 & CommandWord::kSevenKeys, c.held) << &c - cases;
  }
}

TEST(NetClient, ADroppedItemLandsWhereTheServerPutIt) {
  platform::SetClockForTest(100000);
  platform::SeedRand(4);
  auto server = std::make_unique<CGameObject>();
  auto client = std::make_unique<CGameObject>();
  for (CGameObject* g : {server.get(), client.get()}) {
    fixtures::AddFoodMasters(g->m_masterLists);
    fixtures::SetUpTestMatch(*g, 2, g == server.get() ? ROLE_SERVER : ROLE_CLIENT);
  }
  client->m_net.SetServerAddress("10.77.0.1");
  client->m_net.SetLocalIndex(1);
  client->m_net.UpdateGame();  // the match's first frame

  struct Case {
    uint8_t blocked;
    float impulseX;
  };
  for (const Case& c : {Case{0, 3.0f}, Case{1, 3.0f}, Case{1, -3.0f}}) {
    // The server's fighter 1 dies of a blow; its own machine drops the item.
    g_game = server.get();
    CCharacter& victim = server->m_level.m_characters[1];
    victim.m_expired = 0;
    victim.m_health = 10;
    victim.m_contact.hit = 1;
    victim.m_contact.damage = 30;
    victim.m_contact.blocked = c.blocked;
    victim.m_contact.impulseX = c.impulseX;
    victim.m_machine.Update(&server->m_players[1]);
    victim.m_machine.Update(&server->m_players[1]);
    ASSERT_EQ(server->m_level.m_foodItems.size(), 1u);
    const CSprite serverItem = server->m_level.m_foodItems.front();
    server->m_level.m_foodItems.clear();

    server->m_net.ClearSnapshot();
    server->BuildSnapshotRecords();
    EXPECT_EQ(victim.m_droppedFood, NO_DROPPED_FOOD);  // reported once
    const Bytes bytes = SnapshotBytes(server->m_net);
    g_game = client.get();
    client->m_net.ClearReceived();
    client->m_net.OnSnapshotDatagram(bytes.data(), bytes.size(), "10.77.0.9");  // not the server
    client->ApplyServerSnapshot();
    EXPECT_TRUE(client->m_level.m_foodItems.empty());
    client->m_net.OnSnapshotDatagram(bytes.data(), bytes.size(), "10.77.0.1");
    client->ApplyServerSnapshot();
    ASSERT_EQ(client->m_level.m_foodItems.size(), 1u);
    const CSprite& clientItem = client->m_level.m_foodItems.front();
    EXPECT_EQ(clientItem.m_kind, serverItem.m_kind);
    EXPECT_FLOAT_EQ(clientItem.m_pos.x, std::trunc(victim.m_pos.x) + (serverItem.m_pos.x - victim.m_pos.x));
    EXPECT_FLOAT_EQ(clientItem.m_pos.y, serverItem.m_pos.y);
    client->m_level.m_foodItems.clear();
    victim.m_machine.BuildForType(100, &server->m_players[1]);
  }
  g_game = nullptr;
  platform::ReleaseClockForTest();
}

TEST(NetClient, RecordsApplyOnlyToFightersThatExist) {
  platform::SetClockForTest(100000);
  auto client = std::make_unique<CGameObject>();
  fixtures::SetUpTestMatch(*client, 2, ROLE_CLIENT);
  for (uint32_t i = 0; i < 2; ++i) client->m_players[i].m_lives = 3;  // as the lobby's settings leave them
  client->m_net.SetServerAddress("10.77.0.1");
  CQuorNet& source = client->m_net;
  source.ClearSnapshot();
  source.AddSnapshotRecord({.frame = 39, .player = 1, .x = 321, .y = 123, .health = 150, .energy = 60, .facing = 1,
                            .drop = NO_DROP, .lives = 2});
  source.AddSnapshotRecord({.frame = 45, .x = 10, .y = 10, .health = 50, .drop = NO_DROP, .lives = 1});  // no frame 45
  source.AddSnapshotRecord({.player = 5, .x = 10, .y = 10, .drop = NO_DROP});                             // no player 5
  source.AddSnapshotRecord({.player = 1, .x = 7, .y = 2, .health = 1, .scores = 1});                     // scores
  const Bytes bytes = SnapshotBytes(source);
  source.UpdateGame();  // the match's first frame
  source.ClearReceived();
  source.OnSnapshotDatagram(bytes.data(), bytes.size(), "10.77.0.1");
  client->ApplyServerSnapshot();
  const CCharacter& one = client->m_level.m_characters[1];
  EXPECT_FLOAT_EQ(one.m_pos.x, 321.0f);
  EXPECT_FLOAT_EQ(one.m_pos.y, 123.0f);
  EXPECT_EQ(one.m_health, 150);
  EXPECT_EQ(one.m_energy, 60);
  EXPECT_EQ(one.m_frame, 39u);
  EXPECT_EQ(one.m_facing, 1u);
  EXPECT_EQ(one.m_lives, 2);
  // A table that leaves both players in decides nothing: no final table, no score taken.
  EXPECT_EQ(client->m_players[1].m_kills, 0);
  EXPECT_EQ(client->m_players[1].m_deaths, 0);
  EXPECT_EQ(client->m_players[1].m_suicides, 0);
  const CCharacter& zero = client->m_level.m_characters[0];
  EXPECT_EQ(zero.m_health, 50);
  EXPECT_LT(zero.m_frame, 40u);
  EXPECT_EQ(client->m_level.m_characters[5].m_health, FULL_HEALTH);
  platform::ReleaseClockForTest();
}

// A client, player 1 of two, of the server at 10.77.0.1, with no sockets: its datagrams are
// handed to it.
std::unique_ptr<CGameObject> SecondPlayersGame() {
  auto client = std::make_unique<CGameObject>();
  CQuorNet& net = client->m_net;
  net.SetRole(ROLE_CLIENT);
  net.SetPlayerCount(2);
  net.SetLocalIndex(1);
  net.SetServerAddress("10.77.0.1");
  return client;
}

TEST(NetClient, LobbyStatesCountOnlyFromTheServer) {
  auto client = SecondPlayersGame();
  CQuorNet& net = client->m_net;
  client->m_players[1].m_state = State(1, 4, true);
  const Bytes relay = StateBytes({State(0, 2, true, 3), State(2, 5, false), State(1, 9, false)});
  net.OnPlayerStateDatagram(relay.data(), relay.size(), "10.77.0.3");  // another client
  EXPECT_EQ(GetState(client->m_players[0].m_state, state_field::kType), 0u);
  EXPECT_EQ(net.PlayerCount(), 2u);
  net.OnPlayerStateDatagram(relay.data(), relay.size(), "10.77.0.1");
  EXPECT_EQ(RecordWords(client->m_players[0].m_state)[0] & 0xFFFF, 0x0242u);
  EXPECT_EQ(GetState(client->m_players[2].m_state, state_field::kFighter), 5u);
  EXPECT_EQ(net.PlayerCount(), 3u);                                              // a player the client had not heard of
  EXPECT_EQ(GetState(client->m_players[1].m_state, state_field::kFighter), 4u);  // its own choice stays
  // Player 7 with fighter 31, beyond the roster, ready: the record goes whole.
  const Bytes beyond = {0x46, 0xFF, 0x1A, 0x00, 0x00, 0x00, 0x00, 0x00};
  net.OnPlayerStateDatagram(beyond.data(), beyond.size(), "10.77.0.1");
  EXPECT_EQ(net.PlayerCount(), 3u);
  EXPECT_EQ(GetState(client->m_players[7].m_state, state_field::kType), 0u);
}

// What a field of a wire record can name, from the tables that hold the facts: its lowest and its
// highest value. A field a table below leaves out names something with every value of its width.
template <class Record>
struct FieldBounds {
  const char* name;
  uint32_t Record::*field;
  uint32_t lowest, highest;
};
const FieldBounds<PlayerState> kLobbyBounds[] = {
    {"type", state_field::kType, MSG_PLAYER_STATE, MSG_PLAYER_STATE},
    {"fighter", state_field::kFighter, 0, kFighterTypeCount - 1},
    {"map", state_field::kMap, 0, kLevelCount - 1},
    {"colour", state_field::kColor, 0, kColourCount - 1},
    {"lives", state_field::kLives, 0, kMaxLivesSetting},
    {"mode", state_field::kMode, 0, kGameModeCount - 1},
};
const FieldBounds<SnapshotRecord> kSnapshotBounds[] = {
    {"type", &SnapshotRecord::type, MSG_SNAPSHOT, MSG_SNAPSHOT},
    {"count", &SnapshotRecord::count, 0, MAX_SNAPSHOT_RECORDS},
    {"drop", &SnapshotRecord::drop, 0, NO_DROP},  // a food kind, or none
};

// One value of one field, and whether it names something.
template <class Record>
struct FieldValue {
  std::string name;
  uint32_t Record::*field;
  uint32_t value;
  bool inRange;
};

// A field's lowest and highest values, then the values just past each bound, the farthest below
// (0) and the farthest above (all ones) the field's width holds; each with whether it names
// something.
std::vector<std::pair<uint32_t, bool>> BoundsAndBeyond(uint32_t lowest, uint32_t highest, uint32_t widest) {
  EXPECT_LE(highest, widest);
  std::vector<std::pair<uint32_t, bool>> values = {{lowest, true}, {highest, true}};
  std::vector<uint32_t> outside;
  for (const uint32_t out : {lowest - 1, 0u, highest + 1, widest}) {
    // Below 0 wraps past the width: no such value travels.
    const bool past = out < lowest || out > highest;
    if (past && out <= widest && std::find(outside.begin(), outside.end(), out) == outside.end()) {
      outside.push_back(out);
      values.push_back({out, false});
    }
  }
  return values;
}

// For every field of the record, the values BoundsAndBeyond gives.
template <class Record, size_t N>
std::vector<FieldValue<Record>> EveryFieldsBounds(const FieldBounds<Record> (&bounds)[N]) {
  std::vector<FieldValue<Record>> values;
  for (const RecordField<Record>& f : WireRecord<Record>::kFields) {
    const uint32_t widest = FieldMask(f.wire) >> f.wire.shift;
    const std::string bit = "field at word " + std::to_string(f.wire.word) + " bit " + std::to_string(f.wire.shift);
    FieldBounds<Record> b{bit.c_str(), f.member, 0, widest};
    for (const FieldBounds<Record>& listed : bounds) {
      if (listed.field == f.member) b = listed;
    }
    for (const auto& [value, inRange] : BoundsAndBeyond(b.lowest, b.highest, widest)) {
      values.push_back({b.name, f.member, value, inRange});
    }
  }
  return values;
}

// Each field of a lobby record from the host's address in turn, out of range: just past each of
// its bounds and far past them, in a record of the host itself and in one of a player nobody has
// heard of. The record goes whole, the rest of its message counts: the client's lobby keeps the
// host's three players and the host's settings for its match. The same record with the field at
// either bound counts.
TEST(NetClient, ALobbyRecordWithAnyFieldOutOfRangeChangesNothing) {
  PlayerState host = State(0, 2, true);
  SetState(host, state_field::kMap, 3);
  SetState(host, state_field::kLives, 9);
  SetState(host, state_field::kMode, MODE_SERIAL_KILLER);
  const PlayerState second = State(2, 5, false);
  const auto deliver = [](CGameObject& game, std::vector<PlayerState> records) {
    records[0].count = static_cast<uint32_t>(records.size());
    Bytes bytes(records.size() * PLAYER_STATE_SIZE);
    PutRecords(records.data(), records.size(), bytes.data());
    game.m_net.OnPlayerStateDatagram(bytes.data(), bytes.size(), "10.77.0.1");
  };
  const auto stored = [](PlayerState s) {
    s.count = 0;
    return RecordWords(s);
  };
  for (const FieldValue<PlayerState>& c : EveryFieldsBounds(kLobbyBounds)) {
    for (const uint32_t player : {0u, 7u}) {
      SCOPED_TRACE(c.name + " " + std::to_string(c.value) + " for player " + std::to_string(player));
      auto client = SecondPlayersGame();
      const CQuorNet& net = client->m_net;
      client->m_players[1].m_state = State(1, 4, true);
      deliver(*client, {host, second});
      ASSERT_EQ(net.PlayerCount(), 3u);
      PlayerState record = host;
      SetState(record, state_field::kPlayer, player);
      SetState(record, c.field, c.value);
      PlayerState again = second;
      SetState(again, state_field::kFighter, 6);
      deliver(*client, {again, record});
      EXPECT_EQ(GetState(client->m_players[2].m_state, state_field::kFighter), 6u) << "the rest of the message";
      const uint32_t to = GetState(record, state_field::kPlayer);
      if (c.inRange) {
        EXPECT_EQ(stored(client->m_players[to].m_state), stored(record));
        EXPECT_EQ(net.PlayerCount(), std::max(3u, to + 1));
        continue;
      }
      EXPECT_EQ(net.PlayerCount(), 3u) << "the record counted a player";
      EXPECT_EQ(stored(client->m_players[0].m_state), stored(host)) << "the host's settings changed";
      EXPECT_EQ(GetState(client->m_players[7].m_state, state_field::kType), 0u);
    }
  }
}

// Each field of a snapshot record from the host's address in turn, out of range, in the second
// record of a snapshot: that record goes whole, the first is taken. At either bound both are.
TEST(NetClient, ASnapshotRecordWithAnyFieldOutOfRangeIsDroppedWhole) {
  const SnapshotRecord first{.type = MSG_SNAPSHOT, .count = 2, .x = 300, .y = 400, .health = 200, .drop = NO_DROP};
  for (const FieldValue<SnapshotRecord>& c : EveryFieldsBounds(kSnapshotBounds)) {
    // A score record is judged against the match besides its ranges (a fighter record is not).
    if (c.field == &SnapshotRecord::scores && c.value != 0) continue;
    SCOPED_TRACE(c.name + " " + std::to_string(c.value));
    auto client = SecondPlayersGame();
    CQuorNet& net = client->m_net;
    net.UpdateGame();  // the match's first frame
    SnapshotRecord record{.type = MSG_SNAPSHOT, .player = 1, .x = 500, .y = 400, .health = 90, .drop = NO_DROP};
    record.*c.field = c.value;
    Bytes bytes(2 * SNAPSHOT_RECORD_SIZE);
    PutRecord(first, bytes.data());
    PutRecord(record, bytes.data() + SNAPSHOT_RECORD_SIZE);
    net.ClearReceived();
    net.OnSnapshotDatagram(bytes.data(), bytes.size(), "10.77.0.1");
    EXPECT_EQ(net.ReceivedCount(), c.inRange ? 2u : 1u);
    // The first record counts what is kept of its message.
    SnapshotRecord kept = first;
    kept.count = net.ReceivedCount();
    if (net.ReceivedCount() > 0) EXPECT_EQ(RecordWords(net.ReceivedRecords()[0]), RecordWords(kept));
  }
}

// A field of a record that travels as its words, where the format puts it, and what it can name.
struct WordFieldBounds {
  const char* name;
  WireField field;
  uint32_t lowest, highest;
};
struct WordFieldValue {
  std::string name;
  WireField field;
  uint32_t value;
  bool inRange;
};
template <size_t N>
std::vector<WordFieldValue> EveryWordFieldsBounds(const WordFieldBounds (&bounds)[N]) {
  std::vector<WordFieldValue> values;
  for (const WordFieldBounds& b : bounds) {
    for (const auto& [value, inRange] : BoundsAndBeyond(b.lowest, b.highest, FieldMask(b.field) >> b.field.shift)) {
      values.push_back({b.name, b.field, value, inRange});
    }
  }
  return values;
}

// Every field the record's table bounds is among those listed, so each is tried at its bounds.
template <class Record, size_t N>
void ExpectEveryBoundedFieldListed(const WordFieldBounds (&bounds)[N]) {
  for (const auto& f : WireRecord<Record>::kFields) {
    const bool listed = std::any_of(std::begin(bounds), std::end(bounds), [&](const WordFieldBounds& b) {
      return b.field.word == f.wire.word && b.field.shift == f.wire.shift && b.field.width == f.wire.width;
    });
    EXPECT_TRUE(listed || (f.range.min == 0 && f.range.max == kAnyValue.max))
        << "field at word " << +f.wire.word << " bit " << +f.wire.shift;
  }
}

// The join word both ways. A request's count bits say nothing; a reply's count is a match's
// players, the asking one among them after the host.
const WordFieldBounds kJoinRequestBounds[] = {
    {"type", join_field::kType, MSG_JOIN, MSG_JOIN},
    {"request", join_field::kRequest, 1, 1},
    {"reply", join_field::kReply, 0, 0},
    {"players", join_field::kPlayers, 0, 15},
};
const WordFieldBounds kJoinReplyBounds[] = {
    {"type", join_field::kType, MSG_JOIN, MSG_JOIN},
    {"request", join_field::kRequest, 0, 1},
    {"reply", join_field::kReply, 1, 1},
    {"players", join_field::kPlayers, 2, kMaxMatchPlayers},
};
// A command word's fields that name something, and the count, as the format lays them out: the
// keys and flags mean something with either value.
const WordFieldBounds kCommandBounds[] = {
    {"spare", {0, 0, 5}, 0, 31},
    {"kind", {0, 5, 2}, 0, 0},
    {"player", {0, 7, 6}, 0, kMaxMatchPlayers - 1},
    {"count", {0, 13, 6}, 0, MAX_COMMAND_RECORDS},
    {"valid", {0, 19, 1}, 1, 1},
};

std::string ClientAddress(uint32_t player) { return "10.77.0." + std::to_string(player + 1); }

// A host of a network game of up to eight with that many clients joined, without sockets.
std::unique_ptr<CGameObject> ServerWithClients(uint32_t clients) {
  auto game = std::make_unique<CGameObject>();
  game->m_net.BecomeServer(true, kMaxMatchPlayers);
  game->m_net.SetRole(ROLE_SERVER);
  for (uint32_t j = 1; j <= clients; ++j) {
    const Bytes b = JoinBytes(JOIN_REQUEST);
    game->m_net.OnJoinDatagram(b.data(), b.size(), ClientAddress(j).c_str());
  }
  return game;
}

// Each field of a join request from a new address in turn, at and past its bounds: out of range
// the word is no join and takes no slot; at either bound the asking machine is the next player.
TEST(NetHost, AJoinRequestWithAnyFieldOutOfRangeTakesNoSlot) {
  ExpectEveryBoundedFieldListed<JoinRequest>(kJoinRequestBounds);
  for (const WordFieldValue& c : EveryWordFieldsBounds(kJoinRequestBounds)) {
    SCOPED_TRACE(c.name + " " + std::to_string(c.value));
    auto game = ServerWithClients(1);
    uint32_t word = JOIN_REQUEST;
    SetField(&word, c.field, c.value);
    const Bytes b = JoinBytes(word);
    game->m_net.OnJoinDatagram(b.data(), b.size(), ClientAddress(2).c_str());
    EXPECT_EQ(game->m_net.PlayerCount(), c.inRange ? 3u : 2u);
    EXPECT_EQ(game->m_net.IsNetworkPeer(2), c.inRange);
  }
}

// Each field of a command word in turn, at and past its bounds, alone in its message and after a
// press of the same client that counts. Out of range the word changes nothing: no slot takes it
// and, alone, it is no sign of the client in its match; the rest of its message counts. In range
// it counts as every word does: the message shows the client in its match, and the word is taken
// when it speaks for its sender's own slot (a client speaks for player 0 from player 3's address).
TEST(NetHost, ACommandWordWithAnyFieldOutOfRangeChangesNothing) {
  ExpectEveryBoundedFieldListed<CommandWord>(kCommandBounds);
  for (const WordFieldValue& c : EveryWordFieldsBounds(kCommandBounds)) {
    for (const bool alone : {true, false}) {
      // The first word's count is its message's length.
      if (alone && c.name == "count") continue;
      SCOPED_TRACE(c.name + " " + std::to_string(c.value) + (alone ? " alone" : " after a press"));
      auto game = ServerWithClients(kMaxMatchPlayers - 1);
      CommandWord word(CommandWord::kValid | CommandWord::kRight, 0);
      word.SetPlayer(3);
      uint32_t words[] = {word.word0, word.word1};
      SetField(words, c.field, c.value);
      word = CommandWord(words[0], words[1]);
      const uint32_t from = word.Player() >= 1 && word.Player() < kMaxMatchPlayers ? word.Player() : 3;
      std::vector<CommandWord> message;
      if (!alone) {
        CommandWord press(CommandWord::kValid | CommandWord::kAttack | CommandWord::kPressedWord, 0);
        press.SetPlayer(from);
        message.push_back(press);
      }
      message.push_back(word);
      message[0].SetCount(static_cast<uint32_t>(message.size()));
      Bytes bytes;
      for (const CommandWord& w : message) {
        const auto b = w.ToBytes();
        bytes.insert(bytes.end(), b.begin(), b.end());
      }
      game->m_net.OnCommandDatagram(bytes.data(), bytes.size(), ClientAddress(from).c_str());
      EXPECT_EQ(game->m_net.MatchSeenUnderWay(), c.inRange || !alone);
      for (uint32_t i = 0; i < kMaxMatchPlayers; ++i) {
        const PlayerSlot& slot = game->m_players[i];
        EXPECT_EQ(slot.m_held.Has0(CommandWord::kRight), c.inRange && i == from && word.Player() == from) << i;
        EXPECT_EQ(slot.m_pressed.Has0(CommandWord::kAttack), !alone && i == from) << "the rest of the message";
      }
    }
  }
}

// Each field of the join reply in turn, at and past its bounds, from the host asked: out of range
// the word is no answer and the join waits on to its end, joining nothing; at either bound the
// machine joins as the player the count makes it.
TEST(NetClient, AJoinReplyWithAnyFieldOutOfRangeJoinsNothing) {
  if (fixtures::RanInOwnNetwork()) return;
  ExpectEveryBoundedFieldListed<JoinReply>(kJoinReplyBounds);
  auto game = std::make_unique<CGameObject>();
  CQuorNet& net = game->m_net;
  net.SetJoinTimeout(100);
  net.CreateSockets();
  const fixtures::RawPeer host("127.0.0.1", 0);
  ASSERT_TRUE(host.Bound());
  for (const WordFieldValue& c : EveryWordFieldsBounds(kJoinReplyBounds)) {
    SCOPED_TRACE(c.name + " " + std::to_string(c.value));
    uint32_t word = JoinReplyWord(3);
    SetField(&word, c.field, c.value);
    const uint32_t players = GetField(&word, join_field::kPlayers);
    const uint32_t before = net.PlayerCount();
    // In this namespace the game's own join socket takes every datagram to the join port: the
    // answer waits for it ahead of the request.
    host.Send("127.0.0.1", JOIN_PORT, JoinBytes(word));
    EXPECT_EQ(net.JoinServer("127.0.0.1"), c.inRange);
    EXPECT_EQ(net.PlayerCount(), c.inRange ? players : before);
    if (c.inRange) EXPECT_EQ(net.LocalIndex(), players - 1);
  }
}

// A datagram of the given snapshot records, as the server sends one.
Bytes RecordBytes(std::vector<SnapshotRecord> records) {
  for (SnapshotRecord& r : records) r.type = MSG_SNAPSHOT;
  records[0].count = static_cast<uint32_t>(records.size());
  Bytes b(records.size() * SNAPSHOT_RECORD_SIZE);
  PutRecords(records.data(), records.size(), b.data());
  return b;
}

// The final scores of a match of one life each that player 0 won: one kill, one death.
const std::vector<SnapshotRecord> kFinalScores = {{.player = 0, .x = 1, .scores = 1},
                                                  {.player = 1, .y = 1, .scores = 1}};

// A fighter record of a snapshot: the fighter standing on the floor with this health and lives.
SnapshotRecord Fighter(uint32_t player, uint32_t health, uint32_t lives) {
  return SnapshotRecord{.player = player, .x = 300, .y = 436, .health = health, .drop = NO_DROP, .lives = lives};
}

// A client of a match of that many players, its server at 10.77.0.1, each player starting with
// that many lives as the lobby's settings leave them; in its lobby yet.
std::unique_ptr<CGameObject> ClientOfAMatch(uint32_t players, int32_t lives) {
  auto client = std::make_unique<CGameObject>();
  g_game = client.get();
  fixtures::SetUpTestMatch(*client, players, ROLE_CLIENT);
  for (uint32_t i = 0; i < players; ++i) client->m_players[i].m_lives = lives;
  client->m_net.SetLocalIndex(1);
  client->m_net.SetServerAddress("10.77.0.1");
  return client;
}

// One datagram of these records from the server, and the client's match frame that applies it.
void Deliver(CGameObject& client, const std::vector<SnapshotRecord>& records) {
  const Bytes bytes = RecordBytes(records);
  client.m_net.ClearReceived();
  client.m_net.OnSnapshotDatagram(bytes.data(), bytes.size(), "10.77.0.1");
  client.ApplyServerSnapshot();
}

// Each player's kills/deaths/suicides as the client's slots hold them.
std::string Scores(const CGameObject& game) {
  std::string scores;
  for (uint32_t i = 0; i < game.m_net.MatchPlayers(); ++i) {
    const PlayerSlot& slot = game.m_players[i];
    scores += std::to_string(slot.m_kills) + "/" + std::to_string(slot.m_deaths) + "/" +
              std::to_string(slot.m_suicides) + " ";
  }
  return scores;
}

// The wire tells no match from another: a final score table that does not fit what this match's
// snapshots showed (before any of them, the player it counts out still standing or with a life
// left, or out only in the lobby's snapshots) is an earlier match's, and ends nothing. The host's
// own table decides once the snapshots show its loser out, also when the table came first.
TEST(NetClient, AFinalScoreTableOfAnEarlierMatchEndsNoMatch) {
  platform::SetClockForTest(100000);
  auto client = ClientOfAMatch(2, 1);
  const auto deliver = [&](const std::vector<SnapshotRecord>& records) { Deliver(*client, records); };
  deliver({Fighter(0, 200, 1), Fighter(1, 0, 0)});  // in the lobby: the last match's end
  client->m_net.UpdateGame();                       // the match's first frame
  const struct {
    const char* when;
    std::vector<SnapshotRecord> snapshot;
  } kStale[] = {
      {"before any snapshot of the match", {}},
      {"the loser standing", {Fighter(0, 200, 1), Fighter(1, 150, 1)}},
      {"the loser dead with a life left", {Fighter(1, 0, 1)}},
  };
  for (const auto& c : kStale) {
    SCOPED_TRACE(c.when);
    if (!c.snapshot.empty()) deliver(c.snapshot);
    deliver(kFinalScores);
    EXPECT_EQ(client->m_match.m_winner, -1);
  }
  deliver(kFinalScores);  // the host's own, before the snapshot of its loser's last death
  EXPECT_EQ(client->m_match.m_winner, -1);
  deliver({Fighter(1, 0, 0)});
  deliver(kFinalScores);  // and again
  EXPECT_EQ(client->m_match.m_winner, 0);
  EXPECT_EQ(client->m_players[0].m_kills, 1);
  EXPECT_EQ(client->m_players[1].m_deaths, 1);
  g_game = nullptr;
  platform::ReleaseClockForTest();
}

// A survival match ends when one player is left at most: a table that leaves more in is no final
// table, whichever players it counts out, even with every fighter shown lying out. It ends nothing
// and changes no score; one that leaves one player in (or none: player 0) ends the match.
TEST(NetClient, ASurvivalTableThatLeavesMoreThanOnePlayerInEndsNoMatch) {
  platform::SetClockForTest(100000);
  constexpr uint32_t kPlayers = 4;
  constexpr int32_t kLives = 2;
  auto client = ClientOfAMatch(kPlayers, kLives);
  client->m_net.UpdateGame();
  std::vector<SnapshotRecord> lyingOut;
  for (uint32_t i = 0; i < kPlayers; ++i) lyingOut.push_back(Fighter(i, 0, 0));
  Deliver(*client, lyingOut);
  // Every set of players the table counts out (bit i: player i's deaths reached its lives).
  for (uint32_t out = 0; out < (1u << kPlayers); ++out) {
    SCOPED_TRACE("players counted out: mask " + std::to_string(out));
    client->m_match.m_winner = -1;
    for (uint32_t i = 0; i < kPlayers; ++i) client->m_players[i].m_kills = client->m_players[i].m_deaths = 0;
    std::vector<SnapshotRecord> table;
    for (uint32_t i = 0; i < kPlayers; ++i) {
      const uint32_t deaths = (out >> i & 1) != 0 ? kLives : kLives - 1;
      table.push_back({.player = i, .x = i + 1, .y = deaths, .scores = 1});
    }
    Deliver(*client, table);
    int32_t in = 0, left = 0;
    for (uint32_t i = kPlayers; i-- > 0;) {
      if ((out >> i & 1) == 0) {
        ++in;
        left = static_cast<int32_t>(i);
      }
    }
    const bool final = in <= 1;
    EXPECT_EQ(client->m_match.m_winner, final ? left : -1);
    EXPECT_EQ(client->m_players[0].m_kills, final ? 1 : 0);
    EXPECT_EQ(client->m_players[3].m_deaths, final ? table[3].y : 0u);
  }
  g_game = nullptr;
  platform::ReleaseClockForTest();
}

// Nobody is out in a kill race and nothing in a snapshot tells one race from another: a table is
// final once a player in it has reached the kill limit, and only after this match's first snapshot.
// A table that is not changes no score.
TEST(NetClient, AKillRaceTableEndsTheMatchOnlyAtTheKillLimitAfterTheMatchsFirstSnapshot) {
  platform::SetClockForTest(100000);
  auto client = ClientOfAMatch(3, 1);
  SetState(client->m_players[0].m_state, state_field::kMode, MODE_SERIAL_KILLER);
  client->m_match.m_killLimit = 2;
  const auto table = [](uint32_t kills0, uint32_t kills1, uint32_t kills2) {
    return std::vector<SnapshotRecord>{{.player = 0, .x = kills0, .y = 1, .scores = 1},
                                       {.player = 1, .x = kills1, .y = 2, .scores = 1},
                                       {.player = 2, .x = kills2, .y = 3, .scores = 1}};
  };
  Deliver(*client, {Fighter(0, 200, 1), Fighter(1, 0, 1)});  // in the lobby: the last match's
  client->m_net.UpdateGame();                                // the match's first frame
  const struct {
    const char* what;
    std::vector<SnapshotRecord> snapshot;
    std::vector<SnapshotRecord> table;
    int32_t winner;
  } kCases[] = {
      {"at the limit before any snapshot of the match", {}, table(2, 0, 0), -1},
      {"nobody at the limit", {Fighter(0, 200, 1), Fighter(1, 50, 1)}, table(1, 1, 1), -1},
      {"two at the limit: the lower slot", {}, table(1, 2, 2), 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    if (!c.snapshot.empty()) Deliver(*client, c.snapshot);
    Deliver(*client, c.table);
    EXPECT_EQ(client->m_match.m_winner, c.winner);
    EXPECT_EQ(Scores(*client), c.winner < 0 ? "0/0/0 0/0/0 0/0/0 " : "1/1/0 2/2/0 2/3/0 ");
  }
  g_game = nullptr;
  platform::ReleaseClockForTest();
}

TEST(NetClient, KeysLetGoUnderThePauseMenuReachTheServerAsAnIdleWord) {
  platform::SetClockForTest(100000);
  auto client = std::make_unique<CGameObject>();
  CQuorNet& net = client->m_net;
  net.SetRole(ROLE_CLIENT);
  net.SetPlayerCount(2);
  net.SetLocalIndex(1);
  PlayerSlot& local = client->m_players[1];
  local.m_held = CommandWord(CommandWord::kValid | CommandWord::kRight, 0);
  local.m_held.SetPlayer(1);
  net.UpdateGame();
  EXPECT_TRUE(net.LastHeldSent().Has0(CommandWord::kRight));
  local.m_held = CommandWord();  // the pause menu zeroes the local words
  net.UpdateGame();
  EXPECT_TRUE(net.LastHeldSent().Has0(CommandWord::kValid));
  EXPECT_EQ(net.LastHeldSent().word0 & CommandWord::kSevenKeys, 0u);
  EXPECT_EQ(net.LastHeldSent().Player(), 1u);
  platform::ReleaseClockForTest();
}

}  // namespace
