// How many processors' worth of time the process may use: the threaded
// drawing starts no more threads than that.
#pragma once

namespace standin {

// The processors the process may run on (its affinity), fewer when a CPU
// quota of its control group allows less; at least 1.
int UsableProcessors();

}  // namespace standin
