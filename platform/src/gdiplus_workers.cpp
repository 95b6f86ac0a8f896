#include "gdiplus_workers.h"

#include <algorithm>
#include <atomic>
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

// Whether this is the thread that draws behind the caller.
thread_local bool behind = false;

class Workers {
 public:
  Workers() {
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
    for (unsigned i = 1; i < threads; ++i) threads_.emplace_back([this] { Serve(); });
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
    {
      std::lock_guard lock(mutex_);
      task_ = &task;
      count_ = count;
      next_ = 0;
      busy_ = threads_.size();
      ++job_;
    }
    wake_.notify_all();
    // The thread behind leaves its core to the caller, who is drawing meanwhile.
    if (!behind) Take();
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
  }

 private:
  void Take() {
    for (int i = next_++; i < count_; i = next_++) (*task_)(i);
  }

  void Serve() {
    uint64_t seen = 0;
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || job_ != seen; });
        if (stopping_) return;
        seen = job_;
      }
      Take();
      std::lock_guard lock(mutex_);
      if (--busy_ == 0) done_.notify_one();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  bool stopping_ = false;
  uint64_t job_ = 0;
  size_t busy_ = 0;  // workers not yet through the job
  const std::function<void(int)>* task_ = nullptr;
  int count_ = 0;
  std::atomic<int> next_ = 0;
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
    if (unfinished_.load(std::memory_order_acquire) == 0) return;
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return unfinished_.load(std::memory_order_acquire) == 0; });
  }

 private:
  void Serve() {
    behind = true;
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

void WaitForBackground() { TheBackground().Wait(); }

}  // namespace standin
