#pragma once
#include <cstddef>
#include <cstdint>

#include "world/command_word.h"
#include "world/player_state.h"

// The network game's datagrams: little-endian 32-bit words whose bit fields each message lists
// once. Encoding and decoding walk the same list, so a field cannot differ between directions.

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
namespace state_field {
constexpr WireField kType{0, 0, 2};
constexpr WireField kCount{0, 2, 4};
constexpr WireField kReady{0, 6, 1};
constexpr WireField kStart{0, 7, 1};
constexpr WireField kFighter{0, 8, 5};
constexpr WireField kPlayer{0, 13, 3};
constexpr WireField kMap{0, 16, 3};
constexpr WireField kColor{0, 19, 4};
constexpr WireField kLives{0, 23, 7};
constexpr WireField kMode{1, 0, 3};
}  // namespace state_field
constexpr size_t PLAYER_STATE_SIZE = 8;
constexpr uint32_t MAX_STATE_RECORDS = 15;
uint32_t GetState(const PlayerState& state, WireField f);
void SetState(PlayerState& state, WireField f, uint32_t value);
void PutState(const PlayerState& state, uint8_t* out);
PlayerState TakeState(const uint8_t* in);

// Command messages: 1 to 63 CommandWords (their own field masks), the first holding the count.
constexpr size_t COMMAND_WORD_SIZE = 8;
constexpr uint32_t MAX_COMMAND_RECORDS = 63;

// SnapshotRecord: three words; a message is 1 to 8 records, the first holding the count.
struct SnapshotRecord {
  uint32_t words[3] = {};
};
namespace snap_field {
constexpr WireField kType{0, 0, 2};
constexpr WireField kCount{0, 2, 4};
constexpr WireField kFrame{0, 6, 6};
constexpr WireField kPlayer{0, 12, 3};
constexpr WireField kX{1, 0, 12};  // kills in a score record
constexpr WireField kY{1, 12, 12};  // deaths
constexpr WireField kHealth{1, 24, 8};  // suicides
constexpr WireField kEnergy{2, 0, 7};
constexpr WireField kStatus{2, 7, 7};
constexpr WireField kFacing{2, 14, 1};
constexpr WireField kDrop{2, 15, 5};
constexpr WireField kLives{2, 20, 3};
constexpr WireField kDropSide{2, 23, 1};
constexpr WireField kDropNear{2, 24, 1};
constexpr WireField kSoundFlagA{2, 25, 1};
constexpr WireField kSoundFlagB{2, 26, 1};
constexpr WireField kScores{2, 27, 1};
}  // namespace snap_field
constexpr size_t SNAPSHOT_RECORD_SIZE = 12;
constexpr uint32_t MAX_SNAPSHOT_RECORDS = 8;
constexpr uint32_t NO_DROP = 17;
inline uint32_t GetSnap(const SnapshotRecord& r, WireField f) { return GetField(r.words, f); }
inline void SetSnap(SnapshotRecord& r, WireField f, uint32_t value) { SetField(r.words, f, value); }
void PutSnapshotRecord(const SnapshotRecord& record, uint8_t* out);
SnapshotRecord TakeSnapshotRecord(const uint8_t* in);

// Decoders of whole datagrams. Each returns the number of records, 0 when the datagram is not
// such a message: a wrong type, a count of 0 or above the limit, or a length other than the
// count's records exactly.
bool DecodeJoin(const uint8_t* data, size_t length, uint32_t* word);
uint32_t DecodePlayerStates(const uint8_t* data, size_t length, PlayerState* out);          // up to 15
uint32_t DecodeCommands(const uint8_t* data, size_t length, CommandWord* out);             // up to 63
uint32_t DecodeSnapshot(const uint8_t* data, size_t length, SnapshotRecord* out);          // up to 8
