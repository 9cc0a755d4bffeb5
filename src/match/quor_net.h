#pragma once
// The network game lives in match/net/.
#include "match/net/quor_net.h"
