#include "match/net/wire.h"

void PutWords(const uint32_t* words, size_t count, uint8_t* out) {
  for (size_t i = 0; i < count; ++i) {
    for (size_t b = 0; b < 4; ++b) out[i * 4 + b] = static_cast<uint8_t>(words[i] >> (8 * b));
  }
}

void TakeWords(const uint8_t* in, size_t count, uint32_t* words) {
  for (size_t i = 0; i < count; ++i) {
    words[i] = 0;
    for (size_t b = 0; b < 4; ++b) words[i] |= static_cast<uint32_t>(in[i * 4 + b]) << (8 * b);
  }
}

uint32_t MakeJoinReply(uint32_t request, uint32_t players) {
  uint32_t word = request & ~(1u << 1);
  SetField(&word, join_field::kType, MSG_JOIN);
  SetField(&word, join_field::kReply, 1);
  SetField(&word, join_field::kPlayers, players);
  return word;
}

uint32_t GetState(const PlayerState& state, WireField f) {
  const uint32_t words[2] = {state.word0, state.word1};
  return GetField(words, f);
}

void SetState(PlayerState& state, WireField f, uint32_t value) {
  uint32_t words[2] = {state.word0, state.word1};
  SetField(words, f, value);
  state.word0 = words[0];
  state.word1 = words[1];
}

void PutState(const PlayerState& state, uint8_t* out) {
  const uint32_t words[2] = {state.word0, state.word1};
  PutWords(words, 2, out);
}

PlayerState TakeState(const uint8_t* in) {
  uint32_t words[2];
  TakeWords(in, 2, words);
  return PlayerState{words[0], words[1]};
}

void PutSnapshotRecord(const SnapshotRecord& record, uint8_t* out) { PutWords(record.words, 3, out); }

SnapshotRecord TakeSnapshotRecord(const uint8_t* in) {
  SnapshotRecord r;
  TakeWords(in, 3, r.words);
  return r;
}

bool DecodeJoin(const uint8_t* data, size_t length, uint32_t* word) {
  if (length != JOIN_MESSAGE_SIZE) return false;
  TakeWords(data, 1, word);
  return GetField(word, join_field::kType) == MSG_JOIN;
}

uint32_t DecodePlayerStates(const uint8_t* data, size_t length, PlayerState* out) {
  if (length < PLAYER_STATE_SIZE) return 0;
  const PlayerState first = TakeState(data);
  const uint32_t count = GetState(first, state_field::kCount);
  if (GetState(first, state_field::kType) != MSG_PLAYER_STATE || count == 0 || count > MAX_STATE_RECORDS ||
      length != count * PLAYER_STATE_SIZE) {
    return 0;
  }
  for (uint32_t i = 0; i < count; ++i) out[i] = TakeState(data + i * PLAYER_STATE_SIZE);
  return count;
}

uint32_t DecodeCommands(const uint8_t* data, size_t length, CommandWord* out) {
  if (length < COMMAND_WORD_SIZE) return 0;
  const CommandWord first = CommandWord::FromBytes(data);
  const uint32_t count = first.Count();
  if (first.Kind() != 0 || !first.Has0(CommandWord::kValid) || count == 0 || count > MAX_COMMAND_RECORDS ||
      length != count * COMMAND_WORD_SIZE) {
    return 0;
  }
  for (uint32_t i = 0; i < count; ++i) out[i] = CommandWord::FromBytes(data + i * COMMAND_WORD_SIZE);
  return count;
}

uint32_t DecodeSnapshot(const uint8_t* data, size_t length, SnapshotRecord* out) {
  if (length < SNAPSHOT_RECORD_SIZE) return 0;
  const SnapshotRecord first = TakeSnapshotRecord(data);
  const uint32_t count = GetSnap(first, snap_field::kCount);
  if (GetSnap(first, snap_field::kType) != MSG_SNAPSHOT || count == 0 || count > MAX_SNAPSHOT_RECORDS ||
      length != count * SNAPSHOT_RECORD_SIZE) {
    return 0;
  }
  for (uint32_t i = 0; i < count; ++i) out[i] = TakeSnapshotRecord(data + i * SNAPSHOT_RECORD_SIZE);
  return count;
}
