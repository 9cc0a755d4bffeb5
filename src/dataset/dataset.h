#pragma once
#include <string>

namespace dataset {

// Writes the whole data folder the game reads into `outDir`: data files, sprite sheets,
// interface and particle pictures, fonts, sounds, music and texts. The same bytes on every run.
// Throws std::runtime_error or an ErrorMessage of the data-file classes on failure, and when
// the calling process runs other threads (the speech is made in a forked child).
void MakeDataSet(const std::string& outDir);

}  // namespace dataset
