#include "gdiplus_workers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace standin {

namespace {

// More threads than this add more waking up than they save.
constexpr unsigned kMostThreads = 16;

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
    Take();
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

}  // namespace

int WorkerCount() { return TheWorkers().count(); }

void ShareWork(int count, const std::function<void(int)>& task) { TheWorkers().Run(count, task); }

}  // namespace standin
