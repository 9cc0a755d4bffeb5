#pragma once
// The screens' own builders, shared between the screen files and the table of screens in
// menu_screens.cpp. Entries come first (SetMenu), pictures after (LoadMenuGFX).
#include <cstdint>

#include "engine/gfx.h"
#include "match/menus/menu.h"
#include "match/run_game.h"

// Sizes the entry array: n selectable entries, then the labels, all default.
void MakeEntries(Menu& menu, uint8_t items, uint8_t labels);
// Sizes the picture array.
void MakePictures(Menu& menu, uint32_t count);
// The entry index of a picture that carries no entry.
uint8_t NoEntry(const Menu& menu);
constexpr ColorARGB kBlueItemColour = MakeColor(255, 127, 127, 255);
constexpr ColorARGB kDimItemColour = MakeColor(127, 255, 255, 255);

// The text of a file (at most 65535 characters), or "Error Loading Credits" when no regular file
// can be read there (missing, a folder, a pipe).
std::string LoadTextFile(const char* fileName);

void BuildTitleEntries(Menu& menu, MenuId id);
void LoadTitlePictures(Menu& menu, MenuId id);
int32_t VolumeKnobX(int32_t volume);
void DrawOptionsPanel(Menu& menu, SpriteBatch* sprite);

void BuildFighterEntries(Menu& menu, MenuId id);
void LoadFighterPictures(Menu& menu);
void DrawFighterPanel(Menu& menu, SpriteBatch* sprite);

void BuildNetworkEntries(Menu& menu, MenuId id);
void LoadNetworkPictures(Menu& menu, MenuId id);

void BuildResultEntries(Menu& menu);
void LoadResultPictures(Menu& menu);
void DrawResultPanel(Menu& menu, SpriteBatch* sprite);

// How long a screen shows before its timed entry runs by itself; 0 when nothing runs by itself.
uint32_t ScreenTimeMs(MenuId id);

// The base names of the level files and the names of the game modes.
extern const char* const LevelNames[kLevelCount];
extern const char* const ModeNames[kGameModeCount];
