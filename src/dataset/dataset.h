#pragma once
#include <string>

namespace dataset {

// Writes the whole data folder the game reads into `outDir`: data files, sprite sheets,
// interface and particle pictures, fonts, sounds, music and texts. The same bytes on every run.
// The set is made in a folder beside `outDir` and takes its name only once it is whole; into a
// folder that is there already (keeping the other files in it) every file is first written whole,
// as a save writes it, beside the name it replaces (platform::FileSet), and none takes its name
// before all are there; when one cannot, those that had are put back. A failed run leaves every
// file as it was (a folder, pipe or device at one of the set's file names, anything but a folder
// at one of its folder names, a read-only file, a full disk, a name that cannot be taken), and
// none of the folders it made; what runs killed part way left (platform::ClearAbandoned) is
// cleared by the next.
// Throws std::runtime_error or an ErrorMessage of the data-file classes saying why, also for an
// empty name and when the calling process runs other threads (the speech is made in a forked child).
void MakeDataSet(const std::string& outDir);

}  // namespace dataset
