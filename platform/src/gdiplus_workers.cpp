#include "gdiplus_workers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace standin {

namespace {

// More threads than this add more waking up than they save.
constexpr unsigned kMostThreads = 16;
// Waking a sleeping thread takes some 15 to 50 microseconds on a virtual
// machine: the next job, or the end of this one, is waited for awake this
// long first. A big frame's jobs come a fraction of a millisecond apart.
constexpr auto kWaitAwake = std::chrono::microseconds(200);
// The caller waiting for the thread behind has nothing else to do, and the
// end of a big frame's drawing there comes within a few milliseconds: asleep,
// the caller woke 50 to 80 us after the last job had ended.
constexpr auto kCallerWaitsAwake = std::chrono::milliseconds(2);

// Whether `ready` holds within `awake`, asked over and over meanwhile.
template <typename Ready>
bool ReadySoon(Ready ready, std::chrono::microseconds awake = kWaitAwake) {
  if (ready()) return true;
  const auto until = std::chrono::steady_clock::now() + awake;
  do {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::yield();
  } while (!ready());
  return true;
}

class Workers {
 public:
  // The thread behind takes tasks too, and one core is left to the drawing
  // thread: a thread more than the cores made sharing out slower. At least
  // one worker, so that work is always shared.
  Workers() {
    const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 3u, kMostThreads);
    for (unsigned i = 2; i < cores; ++i) threads_.emplace_back([this] { Serve(); });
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

  int count() const { return static_cast<int>(threads_.size()) + 1; }

  void Run(int count, const std::function<void(int)>& task) {
    uint32_t job;
    size_t waking;
    {
      std::lock_guard lock(mutex_);
      job = ++job_;
      task_ = &task;
      count_ = count;
      unfinished_.store(count, std::memory_order_relaxed);
      next_.store(uint64_t{job} << 32, std::memory_order_release);
      wanted_ = std::min(static_cast<size_t>(count), threads_.size());
      signalled_ = 0;
      waking = Waking();
    }
    Wake(waking);
    Take(job, &task, count);
    // Done when every task has run: a thread that wakes late finds none left.
    const auto done = [this] { return unfinished_.load(std::memory_order_acquire) == 0; };
    if (ReadySoon(done)) return;
    std::unique_lock lock(mutex_);
    done_.wait(lock, done);
  }

 private:
  static uint32_t JobOf(uint64_t ticket) { return static_cast<uint32_t>(ticket >> 32); }

  // Runs tasks of `job` while it has any left. A task is claimed together
  // with its job's number, so a thread that comes late never runs a task of
  // the next job through the last one's function.
  void Take(uint32_t job, const std::function<void(int)>* task, int count) {
    uint64_t ticket = next_.load(std::memory_order_acquire);
    for (;;) {
      if (JobOf(ticket) != job || static_cast<uint32_t>(ticket) >= static_cast<uint32_t>(count)) {
        return;
      }
      if (!next_.compare_exchange_weak(ticket, ticket + 1, std::memory_order_acq_rel)) continue;
      (*task)(static_cast<int>(static_cast<uint32_t>(ticket)));
      if (unfinished_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        std::lock_guard lock(mutex_);
        done_.notify_one();
      }
      ticket = next_.load(std::memory_order_acquire);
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

  void Serve() {
    uint32_t seen = 0;
    for (;;) {
      uint32_t job;
      const std::function<void(int)>* task;
      int count;
      size_t waking;
      ReadySoon([&] { return JobOf(next_.load(std::memory_order_acquire)) != seen; });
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
      Take(job, task, count);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  bool stopping_ = false;
  uint32_t job_ = 0;  // the number of the last job, wrapping
  const std::function<void(int)>* task_ = nullptr;
  int count_ = 0;
  std::atomic<uint64_t> next_ = 0;   // the job's number, then its next task
  std::atomic<int> unfinished_ = 0;  // tasks of the job not yet run through
  size_t wanted_ = 0;                // threads the job has tasks for
  size_t signalled_ = 0;             // of them, woken so far
  std::vector<std::thread> threads_;
};

Workers& TheWorkers() {
  static Workers workers;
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
    unfinished_.fetch_add(1, std::memory_order_relaxed);
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }

  void Wait() {
    const auto done = [this] { return unfinished_.load(std::memory_order_acquire) == 0; };
    if (ReadySoon(done, kCallerWaitsAwake)) return;
    std::unique_lock lock(mutex_);
    done_.wait(lock, done);
  }

 private:
  void Serve() {
    for (;;) {
      std::function<void()> job;
      ReadySoon([this] { return unfinished_.load(std::memory_order_acquire) != 0; });
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
      std::lock_guard lock(mutex_);
      if (unfinished_.fetch_sub(1, std::memory_order_release) == 1) done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<std::function<void()>> jobs_;
  std::atomic<size_t> unfinished_ = 0;  // handed over and not yet run through
  bool stopping_ = false;
  std::thread thread_;
};

Background& TheBackground() {
  TheWorkers();  // made first, so that they outlive the jobs that share with them
  static Background background;
  return background;
}

}  // namespace

int WorkerCount() { return TheWorkers().count(); }

void ShareWork(int count, const std::function<void(int)>& task) { TheWorkers().Run(count, task); }

void RunInBackground(std::function<void()> job) { TheBackground().Run(std::move(job)); }

void WakeBackground() {
  // A job of a task for every thread, each doing nothing: each thread then
  // waits awake for the next.
  RunInBackground([] { ShareWork(WorkerCount(), [](int) {}); });
}

void WaitForBackground() { TheBackground().Wait(); }

}  // namespace standin
