#include "gdiplus_workers.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "gdiplus_workers_processors.h"

namespace standin {

namespace {

// More threads than this cost more processor time in waking up and in
// sharing the memory and the cores than they save in a frame's time.
constexpr int kMostThreads = 8;

class Workers {
 public:
  // A worker for every processor but the drawing thread's: when the drawing
  // thread shares work, all the processors take part. While the thread
  // behind shares, the drawing thread goes on with its calls beside them.
  explicit Workers(int threads) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this, i] { Serve(i); });
  }
  ~Workers() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  bool Run(int count, const std::function<void(int)>& task) {
    [[maybe_unused]] const bool someone_sharing = sharing_.exchange(true);
    assert(!someone_sharing && "one thread shares work at a time");
    uint32_t job;
    size_t waking;
    {
      std::lock_guard lock(mutex_);
      job = ++job_;
      task_ = &task;
      count_ = count;
      unfinished_.store(count, std::memory_order_relaxed);
      failed_.store(false, std::memory_order_relaxed);
      placed_.store(uint64_t{job} << 32, std::memory_order_release);
      next_.store(uint64_t{job} << 32 | kPlacedTasks, std::memory_order_release);
      // The caller takes tasks itself.
      wanted_ = std::min(static_cast<size_t>(std::max(count - 1, 0)), threads_.size());
      signalled_ = 0;
      waking = Waking();
    }
    Wake(waking);
    Take(job, &task, count, static_cast<int>(threads_.size()));
    {
      // Done when every task has run: a thread that wakes late finds none left.
      std::unique_lock lock(mutex_);
      done_.wait(lock, [this] { return unfinished_.load(std::memory_order_acquire) == 0; });
    }
    const bool failed = failed_.load(std::memory_order_relaxed);
    sharing_.store(false);
    return !failed;
  }

 private:
  // The first tasks of a job are claimed one by one, each a bit beside the
  // job's number, so that a thread can take the tasks of its own place; the
  // others from a count, in turn.
  static constexpr int kPlacedTasks = 32;
  static uint32_t JobOf(uint64_t ticket) { return static_cast<uint32_t>(ticket >> 32); }

  // Runs tasks of `job` while it has any left: first those of the thread's
  // place `self` (whose number modulo the places is `self`), so that a band
  // of rows is drawn by the same thread every job and stays in its
  // processor's cache, then any other. A task is claimed together with its
  // job's number, so a thread that comes late never runs a task of the next
  // job through the last one's function.
  void Take(uint32_t job, const std::function<void(int)>* task, int count, int self) {
    const int placed = std::min(count, kPlacedTasks);
    const int places = static_cast<int>(threads_.size()) + 1;
    for (int t = self; t < placed; t += places) {
      if (ClaimPlaced(job, t)) RunTask(task, t);
    }
    for (int i = 1; i <= placed; ++i) {
      const int t = (self + i) % placed;
      if (ClaimPlaced(job, t)) RunTask(task, t);
    }
    uint64_t ticket = next_.load(std::memory_order_acquire);
    for (;;) {
      if (JobOf(ticket) != job || static_cast<uint32_t>(ticket) >= static_cast<uint32_t>(count)) {
        return;
      }
      if (!next_.compare_exchange_weak(ticket, ticket + 1, std::memory_order_acq_rel)) continue;
      RunTask(task, static_cast<int>(static_cast<uint32_t>(ticket)));
      ticket = next_.load(std::memory_order_acquire);
    }
  }
  // False when task `t` is taken or `job` is over.
  bool ClaimPlaced(uint32_t job, int t) {
    const uint64_t bit = uint64_t{1} << t;
    uint64_t ticket = placed_.load(std::memory_order_acquire);
    do {
      if (JobOf(ticket) != job || (ticket & bit)) return false;
    } while (!placed_.compare_exchange_weak(ticket, ticket | bit, std::memory_order_acq_rel));
    return true;
  }
  void RunTask(const std::function<void(int)>* task, int t) {
    try {
      (*task)(t);
    } catch (...) {
      failed_.store(true, std::memory_order_relaxed);
    }
    if (unfinished_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      std::lock_guard lock(mutex_);
      done_.notify_one();
    }
  }

  // Waking a thread costs the waker more than most tasks: every thread woken
  // for a job wakes up to two more, instead of the caller waking them all.
  // Counted under the lock, woken outside it.
  size_t Waking() {
    const size_t more = std::min<size_t>(2, wanted_ - signalled_);
    signalled_ += more;
    return more;
  }
  void Wake(size_t count) {
    for (size_t i = 0; i < count; ++i) wake_.notify_one();
  }

  void Serve(int self) {
    uint32_t seen = 0;
    for (;;) {
      uint32_t job;
      const std::function<void(int)>* task;
      int count;
      size_t waking;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || job_ != seen; });
        if (stopping_) return;
        seen = job = job_;
        task = task_;
        count = count_;
        waking = Waking();
      }
      Wake(waking);
      Take(job, task, count, self);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  bool stopping_ = false;
  uint32_t job_ = 0;  // the number of the last job, wrapping
  const std::function<void(int)>* task_ = nullptr;
  int count_ = 0;
  std::atomic<uint64_t> placed_ = 0;   // the job's number, then its placed tasks taken
  std::atomic<uint64_t> next_ = 0;     // the job's number, then its next task after them
  std::atomic<int> unfinished_ = 0;    // tasks of the job not yet run through
  std::atomic<bool> failed_ = false;   // some task of the job threw
  std::atomic<bool> sharing_ = false;  // a Run is under way
  size_t wanted_ = 0;                  // threads the job has tasks for
  size_t signalled_ = 0;               // of them, woken so far
  std::vector<std::thread> threads_;
};

int PlannedCount() {
  static const int count = std::clamp(UsableProcessors(), 1, kMostThreads);
  return count;
}

Workers& TheWorkers() {
  static Workers workers(PlannedCount() - 1);
  return workers;
}

// One thread taking jobs in the order they come.
class Background {
 public:
  Background() : thread_([this] { Serve(); }) {}
  ~Background() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

  void Run(std::function<void()> job) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
      ++unfinished_;
    }
    wake_.notify_one();
  }

  void Wait() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return unfinished_ == 0; });
  }

  bool Idle() {
    std::lock_guard lock(mutex_);
    return unfinished_ == 0;
  }

 private:
  void Serve() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
      std::lock_guard lock(mutex_);
      if (--unfinished_ == 0) done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<std::function<void()>> jobs_;
  size_t unfinished_ = 0;  // handed over and not yet run through
  bool stopping_ = false;
  std::thread thread_;
};

// Set once the thread behind is started: waiting for it must not start it.
std::atomic<Background*> started_background = nullptr;

Background& TheBackground() {
  TheWorkers();  // made first, so that they outlive the jobs that share with them
  static Background background;
  started_background.store(&background, std::memory_order_release);
  return background;
}

}  // namespace

int WorkerCount() { return PlannedCount(); }

bool ShareWork(int count, const std::function<void(int)>& task) {
  return TheWorkers().Run(count, task);
}

void RunInBackground(std::function<void()> job) { TheBackground().Run(std::move(job)); }

void WaitForBackground() {
  if (Background* background = started_background.load(std::memory_order_acquire)) {
    background->Wait();
  }
}

bool BackgroundIdle() {
  Background* background = started_background.load(std::memory_order_acquire);
  return !background || background->Idle();
}

}  // namespace standin
