// Threads that share the pixel work of a big frame with the thread drawing it,
// and one that draws behind it while it goes on. They are started when work
// is first shared or handed over, and sleep on a blocking wait when there is
// none.
#pragma once

#include <functional>

namespace standin {

// How many threads share work, the sharer included: one for each processor
// the process may use (UsableProcessors), at most 8. With 1 there is no
// thread but the caller; else there is also the thread behind.
int WorkerCount();

// Runs `task` for every number from 0 to `count` - 1, each once, on the
// workers and the calling thread; returns when all have run. Each of the
// first 32 tasks goes first to the thread of its place, its number modulo
// WorkerCount (the caller's place is the last), so that jobs numbered alike
// give each thread the same tasks. False when a task threw: the other tasks
// still ran. Only one thread at a time may share work: the one behind while
// it has jobs, else the drawing thread.
[[nodiscard]] bool ShareWork(int count, const std::function<void(int)>& task);

// Runs `job` on the thread behind the caller, after the jobs handed over
// before it; the job may share work and must not throw.
void RunInBackground(std::function<void()> job);
// Returns once every job handed over has run; at once when there are none.
void WaitForBackground();
// Whether every job handed over has run, for checks that only this thread
// touches what the jobs would.
bool BackgroundIdle();

}  // namespace standin
