#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "dataset/fighters.h"
#include "world/roster/fighter_roster.h"

namespace dataset {

// The announcer and win sounds the game loads at start-up, in slot order (under "sfx/").
extern const std::array<const char*, kAnnouncerSoundSlots> kAnnouncerFiles;

// The sound slots the match's sound pass plays for any fighter (a slash, food, a bounce, the
// taunts); the slots a fighter's frames play are in its roster row.
extern const std::vector<int> kPlayedSoundSlots;

// The file name (under "sfx/") of each of a fighter's 74 sound slots; empty = no sound.
std::array<std::string, 74> FighterSoundFiles(const FighterDef& def);

// Jobs that write the synthesised effects into `outDir`/sfx and the music.
std::vector<std::function<void()>> SoundJobs(const std::string& outDir);

// Speaks the announcer's and the fighters' lines into `outDir`/sfx. The speech library keeps
// state from line to line, so the same bytes come only from a process that speaks nothing else:
// MakeDataSet runs this in a child process of its own.
void WriteSpeech(const std::string& outDir);

}  // namespace dataset
