#pragma once
#include <array>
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
// receiver drops a record with any field out of its range whole.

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

// A record's place on the wire: its words, its message's type and most records, and its fields.
template <class Record>
struct WireRecord;

// JoinMessage: one word on the join port. A request is exactly 5; the reply keeps the request
// bit and adds the reply bit and the player count.
namespace join_field {
constexpr WireField kType{0, 0, 2};
constexpr WireField kRequest{0, 2, 1};
constexpr WireField kReply{0, 3, 1};
constexpr WireField kPlayers{0, 6, 4};
}  // namespace join_field
constexpr size_t JOIN_MESSAGE_SIZE = 4;
constexpr uint32_t JOIN_REQUEST = 5;
// The server's answer to a request word: bit 1 and the count bits cleared, type and reply set.
uint32_t MakeJoinReply(uint32_t request, uint32_t players);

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

// Whether every field of the record holds a value that names something: what a receiver takes.
template <class Record>
constexpr bool InRange(const Record& record) {
  bool in = true;
  ForEachField<Record>([&](const RecordField<Record>& f) { in = in && InRange(record.*f.member, f.range); });
  return in;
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
  for (const RecordField<Record>& f : WireRecord<Record>::kFields) {
    if (f.wire.word >= WireRecord<Record>::kWords || f.wire.shift + f.wire.width > 32) return false;
    if (f.range.min > f.range.max) return false;
    if (f.range.max != kAnyValue.max && f.range.max > FieldMask(f.wire) >> f.wire.shift) return false;
    if ((used[f.wire.word] & FieldMask(f.wire)) != 0) return false;
    used[f.wire.word] |= FieldMask(f.wire);
  }
  return true;
}
static_assert(FieldsApart<PlayerState>() && FieldsApart<SnapshotRecord>());
// Every member travels: a member the table misses would stay behind.
static_assert(sizeof(PlayerState) == std::size(WireRecord<PlayerState>::kFields) * sizeof(uint32_t));
static_assert(sizeof(SnapshotRecord) == std::size(WireRecord<SnapshotRecord>::kFields) * sizeof(uint32_t));
static_assert(WireRecord<PlayerState>::kWords * 4 == PLAYER_STATE_SIZE);
static_assert(WireRecord<SnapshotRecord>::kWords * 4 == SNAPSHOT_RECORD_SIZE);

// Decoders of whole datagrams. Each returns the number of records, 0 when the datagram is not
// such a message: a wrong type, a count of 0 or above the limit, or a length other than the
// count's records exactly.
bool DecodeJoin(const uint8_t* data, size_t length, uint32_t* word);
uint32_t DecodePlayerStates(const uint8_t* data, size_t length, PlayerState* out);  // up to 15
uint32_t DecodeCommands(const uint8_t* data, size_t length, CommandWord* out);      // up to 63
uint32_t DecodeSnapshot(const uint8_t* data, size_t length, SnapshotRecord* out);   // up to 8
