#pragma once
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

#include "match/run_game.h"
#include "world/command_word.h"
#include "world/names.h"
#include "world/player_state.h"
#include "world/roster/fighter_ids.h"

// The network game's datagrams: little-endian 32-bit words of bit fields. Each record is a struct
// whose fields one table lists once, each with the values that name something; packing, unpacking
// and the range check all walk that table, so a field cannot differ between directions, and a
// receiver drops a record with any field out of its range whole. A command word is kept as its
// words: its table lists where each bounded field lies in them.

// One bit field: word index, first bit, width.
struct WireField {
  uint8_t word;
  uint8_t shift;
  uint8_t width;
};

constexpr uint32_t FieldMask(WireField f) { return f.width >= 32 ? 0xFFFFFFFFu : ((1u << f.width) - 1u) << f.shift; }
constexpr uint32_t GetField(const uint32_t* words, WireField f) { return (words[f.word] & FieldMask(f)) >> f.shift; }
constexpr void SetField(uint32_t* words, WireField f, uint32_t value) {
  words[f.word] = (words[f.word] & ~FieldMask(f)) | ((value << f.shift) & FieldMask(f));
}

// The field a mask over one word covers (its bits in one run).
constexpr WireField FieldOfMask(uint8_t word, uint32_t mask) {
  return {word, static_cast<uint8_t>(std::countr_zero(mask)), static_cast<uint8_t>(std::popcount(mask))};
}

// Words to bytes and back, little-endian, word by word.
void PutWords(const uint32_t* words, size_t count, uint8_t* out);
void TakeWords(const uint8_t* in, size_t count, uint32_t* words);

constexpr uint32_t MSG_JOIN = 1;
constexpr uint32_t MSG_PLAYER_STATE = 2;
constexpr uint32_t MSG_SNAPSHOT = 3;

// The values of a field that name something, lowest to highest.
struct FieldRange {
  uint32_t min;
  uint32_t max;
};
// A field whose every value means something (a flag, a position, a count the width bounds).
constexpr FieldRange kAnyValue{0, 0xFFFFFFFFu};
// A field that names one of `count` things (fighters of the roster, levels, colours): 0 to count - 1.
constexpr FieldRange OneOf(uint32_t count) { return {0, count - 1}; }
constexpr FieldRange UpTo(uint32_t max) { return {0, max}; }
constexpr FieldRange Exactly(uint32_t value) { return {value, value}; }

// One field of a record: where it travels, the member that holds it, and its range.
template <class Record>
struct RecordField {
  WireField wire;
  uint32_t Record::*member;
  FieldRange range;
};

// One field of a record kept as its words: where it lies in them, and its range.
struct WordField {
  WireField wire;
  FieldRange range;
};

// A record's place on the wire: its words, its message's type and most records, and its fields.
template <class Record>
struct WireRecord;

// The join word: one on the join port, the same bits both ways. A request is a request and no
// reply; its count bits say nothing. The reply keeps the request bit and adds the reply bit and
// the player count, which takes in the asking player after the host.
namespace join_field {
constexpr WireField kType{0, 0, 2};
constexpr WireField kRequest{0, 2, 1};
constexpr WireField kReply{0, 3, 1};
constexpr WireField kPlayers{0, 6, 4};
}  // namespace join_field
constexpr size_t JOIN_MESSAGE_SIZE = 4;
struct JoinRequest {
  uint32_t type = MSG_JOIN;
  uint32_t request = 1;
  uint32_t reply = 0;
};
template <>
struct WireRecord<JoinRequest> {
  static constexpr size_t kWords = 1;
  static constexpr RecordField<JoinRequest> kFields[] = {
      {join_field::kType, &JoinRequest::type, Exactly(MSG_JOIN)},
      {join_field::kRequest, &JoinRequest::request, Exactly(1)},
      {join_field::kReply, &JoinRequest::reply, Exactly(0)},
  };
};
struct JoinReply {
  uint32_t type = MSG_JOIN;
  uint32_t request = 1;
  uint32_t reply = 1;
  uint32_t players = 0;
};
template <>
struct WireRecord<JoinReply> {
  static constexpr size_t kWords = 1;
  static constexpr RecordField<JoinReply> kFields[] = {
      {join_field::kType, &JoinReply::type, Exactly(MSG_JOIN)},
      {join_field::kRequest, &JoinReply::request, kAnyValue},
      {join_field::kReply, &JoinReply::reply, Exactly(1)},
      {join_field::kPlayers, &JoinReply::players, {2, kMaxMatchPlayers}},
  };
};

// PlayerState: two words; a message is 1 to 15 records, the first holding the count.
constexpr size_t PLAYER_STATE_SIZE = 8;
constexpr uint32_t MAX_STATE_RECORDS = 15;
template <>
struct WireRecord<PlayerState> {
  static constexpr size_t kWords = 2;
  static constexpr uint32_t kType = MSG_PLAYER_STATE;
  static constexpr uint32_t kMaxRecords = MAX_STATE_RECORDS;
  // Map, lives and mode are the match's settings in the host's record; every record carries them,
  // in the same ranges.
  static constexpr RecordField<PlayerState> kFields[] = {
      {{0, 0, 2}, &PlayerState::type, Exactly(MSG_PLAYER_STATE)},
      {{0, 2, 4}, &PlayerState::count, UpTo(MAX_STATE_RECORDS)},
      {{0, 6, 1}, &PlayerState::ready, kAnyValue},
      {{0, 7, 1}, &PlayerState::start, kAnyValue},
      {{0, 8, 5}, &PlayerState::fighter, OneOf(kFighterTypeCount)},
      {{0, 13, 3}, &PlayerState::player, OneOf(kMaxMatchPlayers)},
      {{0, 16, 3}, &PlayerState::map, OneOf(kLevelCount)},
      {{0, 19, 4}, &PlayerState::color, OneOf(kColourCount)},
      {{0, 23, 7}, &PlayerState::lives, UpTo(kMaxLivesSetting)},
      {{1, 0, 3}, &PlayerState::mode, OneOf(kGameModeCount)},
  };
};
// The lobby record's fields by name, one at a time.
namespace state_field {
constexpr auto kType = &PlayerState::type;
constexpr auto kCount = &PlayerState::count;
constexpr auto kReady = &PlayerState::ready;
constexpr auto kStart = &PlayerState::start;
constexpr auto kFighter = &PlayerState::fighter;
constexpr auto kPlayer = &PlayerState::player;
constexpr auto kMap = &PlayerState::map;
constexpr auto kColor = &PlayerState::color;
constexpr auto kLives = &PlayerState::lives;
constexpr auto kMode = &PlayerState::mode;
}  // namespace state_field
inline uint32_t GetState(const PlayerState& state, uint32_t PlayerState::*field) { return state.*field; }
// Sets the field to the value as the wire keeps it: cut to the field's width.
void SetState(PlayerState& state, uint32_t PlayerState::*field, uint32_t value);

// Command messages: 1 to 63 CommandWords (their own field masks), the first holding the count.
constexpr size_t COMMAND_WORD_SIZE = 8;
constexpr uint32_t MAX_COMMAND_RECORDS = 63;
template <>
struct WireRecord<CommandWord> {
  static constexpr size_t kWords = 2;
  // A player's keys (kind 0, valid) for one of a match's players. Its spare bits, count, keys and
  // flags mean something with every value.
  static constexpr WordField kFields[] = {
      {FieldOfMask(0, CommandWord::kKindMask), Exactly(0)},
      {FieldOfMask(0, CommandWord::kPlayerMask), OneOf(kMaxMatchPlayers)},
      {FieldOfMask(0, CommandWord::kValid), Exactly(1)},
  };
  static constexpr std::array<uint32_t, kWords> Words(const CommandWord& word) { return {word.word0, word.word1}; }
};

// SnapshotRecord: three words; a message is 1 to 8 records, the first holding the count (0 in the
// others). A score record carries kills, deaths and suicides in x, y and health (and drop 0).
constexpr size_t SNAPSHOT_RECORD_SIZE = 12;
constexpr uint32_t MAX_SNAPSHOT_RECORDS = 8;
// The drop field of a fighter that dropped no food: above every food kind.
constexpr uint32_t NO_DROP = static_cast<uint32_t>(NUM_FOOD_KINDS);
struct SnapshotRecord {
  uint32_t type = 0;
  uint32_t count = 0;
  uint32_t frame = 0;
  uint32_t player = 0;
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t health = 0;
  uint32_t energy = 0;
  uint32_t status = 0;
  uint32_t facing = 0;
  uint32_t drop = 0;  // a food kind minus 200; NO_DROP for none
  uint32_t lives = 0;
  uint32_t dropSide = 0;
  uint32_t dropNear = 0;
  uint32_t soundFlagA = 0;
  uint32_t soundFlagB = 0;
  uint32_t scores = 0;
};
template <>
struct WireRecord<SnapshotRecord> {
  static constexpr size_t kWords = 3;
  static constexpr uint32_t kType = MSG_SNAPSHOT;
  static constexpr uint32_t kMaxRecords = MAX_SNAPSHOT_RECORDS;
  static constexpr RecordField<SnapshotRecord> kFields[] = {
      {{0, 0, 2}, &SnapshotRecord::type, Exactly(MSG_SNAPSHOT)},
      {{0, 2, 4}, &SnapshotRecord::count, UpTo(MAX_SNAPSHOT_RECORDS)},
      {{0, 6, 6}, &SnapshotRecord::frame, kAnyValue},  // a frame the fighter lacks is not shown
      {{0, 12, 3}, &SnapshotRecord::player, OneOf(kMaxMatchPlayers)},
      {{1, 0, 12}, &SnapshotRecord::x, kAnyValue},
      {{1, 12, 12}, &SnapshotRecord::y, kAnyValue},
      {{1, 24, 8}, &SnapshotRecord::health, kAnyValue},
      {{2, 0, 7}, &SnapshotRecord::energy, kAnyValue},
      {{2, 7, 7}, &SnapshotRecord::status, kAnyValue},
      {{2, 14, 1}, &SnapshotRecord::facing, kAnyValue},
      {{2, 15, 5}, &SnapshotRecord::drop, UpTo(NO_DROP)},
      {{2, 20, 3}, &SnapshotRecord::lives, kAnyValue},
      {{2, 23, 1}, &SnapshotRecord::dropSide, kAnyValue},
      {{2, 24, 1}, &SnapshotRecord::dropNear, kAnyValue},
      {{2, 25, 1}, &SnapshotRecord::soundFlagA, kAnyValue},
      {{2, 26, 1}, &SnapshotRecord::soundFlagB, kAnyValue},
      {{2, 27, 1}, &SnapshotRecord::scores, kAnyValue},
  };
};

// Calls `fn` on each field of the record's table in turn, unrolled, so that every field is a
// constant where it is used and packing costs what writing each field out by hand would.
template <class Record, class Fn, size_t... I>
[[gnu::always_inline]] constexpr void ForEachField(Fn& fn, std::index_sequence<I...>) {
  (fn(WireRecord<Record>::kFields[I]), ...);
}
template <class Record, class Fn>
[[gnu::always_inline]] constexpr void ForEachField(Fn&& fn) {
  ForEachField<Record>(fn, std::make_index_sequence<std::size(WireRecord<Record>::kFields)>{});
}

// The words of a record, every field cut to its width.
template <class Record>
constexpr std::array<uint32_t, WireRecord<Record>::kWords> RecordWords(const Record& record) {
  std::array<uint32_t, WireRecord<Record>::kWords> words{};
  ForEachField<Record>([&](const RecordField<Record>& f) { SetField(words.data(), f.wire, record.*f.member); });
  return words;
}

template <class Record>
constexpr Record RecordOfWords(const uint32_t* words) {
  Record record;
  ForEachField<Record>([&](const RecordField<Record>& f) { record.*f.member = GetField(words, f.wire); });
  return record;
}

constexpr bool InRange(uint32_t value, FieldRange range) { return value >= range.min && value <= range.max; }

// The value of one field of a record, from its member or from its words.
template <class Record>
constexpr uint32_t ValueOf(const Record& record, const RecordField<Record>& f) {
  return record.*f.member;
}
template <class Record>
constexpr uint32_t ValueOf(const Record& record, const WordField& f) {
  return GetField(WireRecord<Record>::Words(record).data(), f.wire);
}

// Whether every field of the record holds a value that names something: what a receiver takes.
template <class Record>
constexpr bool InRange(const Record& record) {
  bool in = true;
  ForEachField<Record>([&](const auto& f) { in = in && InRange(ValueOf(record, f), f.range); });
  return in;
}

// Moves the records a receiver takes to the front, in their order, and returns how many there are.
template <class Record>
uint32_t KeepInRange(Record* records, uint32_t count) {
  return static_cast<uint32_t>(
      std::remove_if(records, records + count, [](const Record& r) { return !InRange(r); }) - records);
}

template <class Record>
void PutRecord(const Record& record, uint8_t* out) {
  const auto words = RecordWords(record);
  PutWords(words.data(), words.size(), out);
}

// Records one after another, as a message carries them.
template <class Record>
void PutRecords(const Record* records, size_t count, uint8_t* out) {
  for (size_t k = 0; k < count; ++k) PutRecord(records[k], out + k * WireRecord<Record>::kWords * 4);
}

template <class Record>
Record TakeRecord(const uint8_t* in) {
  uint32_t words[WireRecord<Record>::kWords];
  TakeWords(in, WireRecord<Record>::kWords, words);
  return RecordOfWords<Record>(words);
}

// Each field inside its record's words, clear of every other field, and wide enough for its range.
template <class Record>
constexpr bool FieldsApart() {
  uint32_t used[WireRecord<Record>::kWords] = {};
  for (const auto& f : WireRecord<Record>::kFields) {
    if (f.wire.word >= WireRecord<Record>::kWords || f.wire.shift + f.wire.width > 32) return false;
    if (f.range.min > f.range.max) return false;
    if (f.range.max != kAnyValue.max && f.range.max > FieldMask(f.wire) >> f.wire.shift) return false;
    if ((used[f.wire.word] & FieldMask(f.wire)) != 0) return false;
    used[f.wire.word] |= FieldMask(f.wire);
  }
  return true;
}
static_assert(FieldsApart<JoinRequest>() && FieldsApart<JoinReply>() && FieldsApart<PlayerState>() &&
              FieldsApart<CommandWord>() && FieldsApart<SnapshotRecord>());
// Every member travels: a member the table misses would stay behind.
template <class Record>
constexpr bool EveryMemberListed() {
  return sizeof(Record) == std::size(WireRecord<Record>::kFields) * sizeof(uint32_t);
}
static_assert(EveryMemberListed<JoinRequest>() && EveryMemberListed<JoinReply>() && EveryMemberListed<PlayerState>() &&
              EveryMemberListed<SnapshotRecord>());
static_assert(WireRecord<JoinRequest>::kWords * 4 == JOIN_MESSAGE_SIZE);
static_assert(WireRecord<JoinReply>::kWords * 4 == JOIN_MESSAGE_SIZE);
static_assert(WireRecord<PlayerState>::kWords * 4 == PLAYER_STATE_SIZE);
static_assert(WireRecord<CommandWord>::kWords * 4 == COMMAND_WORD_SIZE);
static_assert(WireRecord<SnapshotRecord>::kWords * 4 == SNAPSHOT_RECORD_SIZE);

// A client's request: exactly 5.
constexpr uint32_t JOIN_REQUEST = RecordWords(JoinRequest{})[0];
static_assert(JOIN_REQUEST == 5);

// Decoders of whole datagrams. A join word is taken when it is exactly its four bytes and every
// field is in range. The others return the number of records, 0 when the datagram is not such a
// message: a wrong type, a count of 0 or above the limit, or a length other than the count's
// records exactly; the receiver then keeps the records in range.
bool DecodeJoin(const uint8_t* data, size_t length, JoinRequest* out);
bool DecodeJoin(const uint8_t* data, size_t length, JoinReply* out);
uint32_t DecodePlayerStates(const uint8_t* data, size_t length, PlayerState* out);  // up to 15
uint32_t DecodeCommands(const uint8_t* data, size_t length, CommandWord* out);      // up to 63
uint32_t DecodeSnapshot(const uint8_t* data, size_t length, SnapshotRecord* out);   // up to 8
