#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "dataset/fighters.h"

namespace dataset {

// The announcer and win sounds the game loads at start-up, in slot order (under "sfx/").
extern const std::array<const char*, 13> kAnnouncerFiles;

// The sound slots the match's sound pass plays.
extern const std::vector<int> kPlayedSoundSlots;

// The file name (under "sfx/") of each of a fighter's 74 sound slots; empty = no sound.
std::array<std::string, 74> FighterSoundFiles(const FighterDef& def);

// Jobs that write every sound file of the data set into `outDir`/sfx, and the music.
std::vector<std::function<void()>> SoundJobs(const std::string& outDir, const std::string& tempDir);

}  // namespace dataset
