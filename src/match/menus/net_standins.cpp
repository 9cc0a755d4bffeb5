// Stand-ins for the server history until the network game is in the program: no address is
// remembered, so the multiplayer screen lists none.
#include "match/menus/net_standins.h"

void LoadServerHistory() {}
void AddServerHistory(const char*) {}
const char* GetServerHistory(int32_t) { return nullptr; }
int32_t GetServerHistoryCount() { return 0; }
