#include "world/master_lists.h"

// Sheets are bound once the texture manager is part of the game; until then nothing is fetched.
bool BindSheet(DisplayInfo&, const std::string&, CTextureManager*) { return false; }
