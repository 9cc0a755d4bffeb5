#include "match/net/server_history.h"

#include <cstring>
#include <vector>

#include "platform/file_read.h"
#include "platform/file_write.h"

char g_serverHistory[SERVER_HISTORY_SIZE][SERVER_ADDRESS_SIZE] = {};
int8_t g_serverHistoryCount = 0;

namespace {

constexpr int kMaxAddressChars = SERVER_ADDRESS_SIZE - 1;
// Far beyond ten addresses: what lies past it is never read.
constexpr std::size_t kMaxHistoryBytes = std::size_t{1} << 20;

// Moves entries 0 .. last - 1 down by one, from the end backwards.
void ShiftDown(int32_t last) {
  for (int32_t i = last; i > 0; --i) std::memcpy(g_serverHistory[i], g_serverHistory[i - 1], SERVER_ADDRESS_SIZE);
}

// LoadServerHistory, telling how the file was read.
platform::ReadResult LoadHistoryFile() {
  g_serverHistoryCount = 0;
  std::memset(g_serverHistory, 0, sizeof g_serverHistory);
  std::vector<uint8_t> bytes;
  const platform::ReadResult read = platform::ReadFileStart(SERVER_HISTORY_FILE, bytes, kMaxHistoryBytes);
  if (read != platform::ReadResult::Ok) return read;
  std::size_t at = 0;
  bool done = false;
  while (!done && g_serverHistoryCount < SERVER_HISTORY_SIZE) {
    char* entry = g_serverHistory[g_serverHistoryCount];
    int length = 0;
    // One line: characters up to a newline, a zero byte or the end; past 15 they are skipped.
    for (;;) {
      if (at == bytes.size() || bytes[at] == '\0') {
        done = true;
        break;
      }
      const char c = static_cast<char>(bytes[at++]);
      if (c == '\n') break;
      if (c == '\r') continue;
      if (length < kMaxAddressChars) entry[length++] = c;
    }
    entry[length] = '\0';
    if (length > 0) ++g_serverHistoryCount;
  }
  return read;
}

}  // namespace

void LoadServerHistory() { LoadHistoryFile(); }

void SaveServerHistory() {
  std::vector<uint8_t> bytes;
  for (int32_t i = 0; i < g_serverHistoryCount; ++i) {
    bytes.insert(bytes.end(), g_serverHistory[i], g_serverHistory[i] + std::strlen(g_serverHistory[i]));
    bytes.push_back(i + 1 < g_serverHistoryCount ? '\n' : '\0');
  }
  platform::WriteWholeFile(SERVER_HISTORY_FILE, bytes);
}

void AddServerHistory(const char* address) {
  // A history that is there but cannot be read is the user's all the same: it is left as it is.
  const bool mayWrite = LoadHistoryFile() != platform::ReadResult::Unreadable;
  int32_t found = -1;
  for (int32_t i = 0; i < g_serverHistoryCount; ++i) {
    if (std::strcmp(g_serverHistory[i], address) == 0) {
      found = i;
      break;
    }
  }
  if (found >= 0) {
    ShiftDown(found);
  } else {
    ShiftDown(g_serverHistoryCount < SERVER_HISTORY_SIZE ? g_serverHistoryCount : SERVER_HISTORY_SIZE - 1);
    if (g_serverHistoryCount < SERVER_HISTORY_SIZE) ++g_serverHistoryCount;
  }
  std::strncpy(g_serverHistory[0], address, kMaxAddressChars);
  g_serverHistory[0][kMaxAddressChars] = '\0';
  if (mayWrite) SaveServerHistory();
}

const char* GetServerHistory(int32_t i) {
  if (i < 0 || i >= SERVER_HISTORY_SIZE) return nullptr;
  return g_serverHistory[i];
}

int32_t GetServerHistoryCount() { return g_serverHistoryCount; }
