#pragma once
// The server history as the multiplayer screen reads it. Until the network game is in the
// program the history is empty and nothing is remembered (net_standins.cpp).
#include <cstdint>

void LoadServerHistory();
void AddServerHistory(const char* address);
const char* GetServerHistory(int32_t i);
int32_t GetServerHistoryCount();
