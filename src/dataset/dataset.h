#pragma once
#include <string>

namespace dataset {

// Writes the whole data folder the game reads into `outDir`: data files, sprite sheets,
// interface and particle pictures, fonts, sounds, music and texts. The same bytes on every run.
// The set is made in a folder beside `outDir` and takes its name only once it is whole; into a
// folder that is there already (keeping the other files in it) each file goes whole, and none
// while a folder, pipe or device holds one of the set's file names or anything but a folder one
// of its folder names. A failed run leaves no part of a new set; what runs killed part way left
// (platform::ClearAbandoned) is cleared by the next.
// Throws std::runtime_error or an ErrorMessage of the data-file classes saying why, also for an
// empty name and when the calling process runs other threads (the speech is made in a forked child).
void MakeDataSet(const std::string& outDir);

}  // namespace dataset
