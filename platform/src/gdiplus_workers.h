// Threads that share the pixel work of a big frame with the thread drawing it.
#pragma once

#include <functional>

namespace standin {

// How many threads take part, the caller included.
int WorkerCount();

// Runs `task` for every number from 0 to `count` - 1, each once, on the
// workers and the calling thread; returns when all have run.
void ShareWork(int count, const std::function<void(int)>& task);

}  // namespace standin
