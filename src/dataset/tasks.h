#pragma once
#include <functional>
#include <vector>

namespace dataset {

// Runs independent jobs on a few threads; the first exception thrown by a job is rethrown
// after the jobs under way have ended, and no job starts after it. Every job writes its own
// files, so the order does not matter.
void RunParallel(std::vector<std::function<void()>> jobs, unsigned threads = 0);

}  // namespace dataset
