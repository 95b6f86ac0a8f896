// Threads that share the pixel work of a big frame with the thread drawing it,
// and one that draws behind it while it goes on.
#pragma once

#include <functional>

namespace standin {

// How many threads take part, the caller included: at least two.
int WorkerCount();

// Runs `task` for every number from 0 to `count` - 1, each once, on the
// workers and the calling thread; returns when all have run.
// Only one thread at a time may share work: the one behind while it has
// jobs, else the caller.
void ShareWork(int count, const std::function<void(int)>& task);

// Runs `job` on the thread behind the caller, after the jobs handed over
// before it; the job may share work.
void RunInBackground(std::function<void()> job);
// Wakes the thread behind and the workers for work about to come, so that
// it finds them awake.
void WakeBackground();
// Returns once every job handed over has run; at once when there are none.
void WaitForBackground();

}  // namespace standin
