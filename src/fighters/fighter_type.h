#pragma once
// The fighter types live with the roster, below the world's passes that read them.
#include "world/roster/fighter_ids.h"
