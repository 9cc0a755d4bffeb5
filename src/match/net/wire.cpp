#include "match/net/wire.h"

namespace {

// The one body of the message decoders: the first record names the message and its count; the
// datagram holds exactly that many records, each taken by `take`.
template <class Record, class Take, class CountOf>
uint32_t DecodeRecords(const uint8_t* data, size_t length, size_t recordSize, uint32_t maxRecords, Record* out,
                       Take take, CountOf countOf) {
  if (length < recordSize) return 0;
  const uint32_t count = countOf(take(data));
  if (count == 0 || count > maxRecords || length != count * recordSize) return 0;
  for (uint32_t i = 0; i < count; ++i) out[i] = take(data + i * recordSize);
  return count;
}

// A message of one record: exactly its bytes, every field in range.
template <class Record>
bool DecodeWholeRecord(const uint8_t* data, size_t length, Record* out) {
  if (length != WireRecord<Record>::kWords * 4) return false;
  *out = TakeRecord<Record>(data);
  return InRange(*out);
}

// A message of table records: the first record's type is the message's, its count the records'.
template <class Record>
uint32_t DecodeTableRecords(const uint8_t* data, size_t length, Record* out) {
  using Wire = WireRecord<Record>;
  return DecodeRecords(data, length, Wire::kWords * 4, Wire::kMaxRecords, out, TakeRecord<Record>,
                       [](const Record& first) { return first.type == Wire::kType ? first.count : 0u; });
}

}  // namespace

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

void SetState(PlayerState& state, uint32_t PlayerState::*field, uint32_t value) {
  for (const RecordField<PlayerState>& f : WireRecord<PlayerState>::kFields) {
    if (f.member == field) state.*field = value & (FieldMask(f.wire) >> f.wire.shift);
  }
}

bool DecodeJoin(const uint8_t* data, size_t length, JoinRequest* out) { return DecodeWholeRecord(data, length, out); }

bool DecodeJoin(const uint8_t* data, size_t length, JoinReply* out) { return DecodeWholeRecord(data, length, out); }

uint32_t DecodePlayerStates(const uint8_t* data, size_t length, PlayerState* out) {
  return DecodeTableRecords(data, length, out);
}

uint32_t DecodeCommands(const uint8_t* data, size_t length, CommandWord* out) {
  return DecodeRecords(data, length, COMMAND_WORD_SIZE, MAX_COMMAND_RECORDS, out, CommandWord::FromBytes,
                       [](const CommandWord& first) {
                         return first.Kind() == 0 && first.Has0(CommandWord::kValid) ? first.Count() : 0u;
                       });
}

uint32_t DecodeSnapshot(const uint8_t* data, size_t length, SnapshotRecord* out) {
  return DecodeTableRecords(data, length, out);
}
