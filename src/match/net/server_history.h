#pragma once
#include <cstdint>

// The dotted addresses of the last servers joined, newest first, kept in "ip.cfg" in the working
// directory: one address a line, the last ending with a zero byte instead of a line break.
constexpr int32_t SERVER_HISTORY_SIZE = 10;
constexpr int32_t SERVER_ADDRESS_SIZE = 16;  // 15 characters and the terminating zero
constexpr const char* SERVER_HISTORY_FILE = "ip.cfg";

extern char g_serverHistory[SERVER_HISTORY_SIZE][SERVER_ADDRESS_SIZE];
extern int8_t g_serverHistoryCount;

// Replaces the table from the file. A missing file gives an empty history; lines longer than 15
// characters keep their first 15; empty lines and carriage returns are skipped, so a file
// written elsewhere loses no entry.
void LoadServerHistory();
// Writes the table; a file that cannot be opened (or a pipe or device at the path) is silently
// not written.
void SaveServerHistory();
// Puts the address first (moving it there when already known, else dropping the oldest of a full
// table) and saves, unless a file stands there that cannot be read: that one is kept as it is.
void AddServerHistory(const char* address);
// Entry i for i below 10 (empty beyond the count), else null.
const char* GetServerHistory(int32_t i);
int32_t GetServerHistoryCount();
