// The threads that share a frame's pixel work: every task of a job runs once,
// all of them before the job returns, from the caller or from the thread
// behind it, however quickly jobs follow each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include <sched.h>
#include <time.h>

#include "gdiplus_workers.h"
#include "gdiplus_workers_processors.h"

namespace {

using standin::ShareWork;
using standin::WorkerCount;

// Runs one job of `count` tasks, each waiting `pause`, and tells whether each
// ran exactly once by the time the job returned. Every job counts into its
// own vector: a task run through an earlier job's function would miss it.
bool EachTaskRanOnce(int count, std::chrono::microseconds pause = {}) {
  auto hits = std::make_unique<std::vector<std::atomic<int>>>(count);
  const bool ran = ShareWork(count, [&hits, pause](int i) {
    if (pause.count() > 0) std::this_thread::sleep_for(pause);
    ++(*hits)[i];
  });
  if (!ran) return false;
  for (const std::atomic<int>& hit : *hits) {
    if (hit.load() != 1) return false;
  }
  return true;
}

TEST(Workers, EveryTaskOfEveryJobRunsOnceBeforeTheJobReturns) {
  const int workers = WorkerCount();
  ASSERT_GE(workers, 1);
  // Fewer tasks than threads, as many, and more; jobs back to back, so that
  // threads woken late meet the next job.
  for (const int count : {0, 1, 2, 3, workers - 1, workers, workers + 1, 2 * workers + 1, 100}) {
    for (int job = 0; job < 300; ++job) {
      ASSERT_TRUE(EachTaskRanOnce(count)) << count << " tasks, job " << job;
    }
  }
}

TEST(Workers, TasksThatSleepStillAllRun) {
  // Threads go to sleep between jobs and must be woken for the next.
  for (int job = 0; job < 20; ++job) {
    ASSERT_TRUE(EachTaskRanOnce(2 * WorkerCount(), std::chrono::microseconds(300))) << job;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

TEST(Workers, WorkSharedFromTheThreadBehindRunsInOrderOfHandingOver) {
  constexpr int kJobs = 200;
  std::vector<int> order;
  std::atomic<int> wrong = 0;
  for (int job = 0; job < kJobs; ++job) {
    standin::RunInBackground([job, &order, &wrong] {
      order.push_back(job);  // only the thread behind writes it
      if (!EachTaskRanOnce(1 + job % (2 * WorkerCount()))) ++wrong;
    });
  }
  standin::WaitForBackground();
  EXPECT_EQ(wrong.load(), 0);
  ASSERT_EQ(order.size(), static_cast<size_t>(kJobs));
  for (int job = 0; job < kJobs; ++job) EXPECT_EQ(order[job], job);
}

// A task that throws fails its job, and only its job: the other tasks run,
// and the process and the next job go on.
TEST(Workers, ATaskThatThrowsFailsItsJobAlone) {
  for (const int count : {1, WorkerCount(), 4 * WorkerCount()}) {
    std::vector<std::atomic<int>> hits(count);
    const bool ran = ShareWork(count, [&hits](int i) {
      ++hits[i];
      if (i == 0) throw std::bad_alloc();
    });
    EXPECT_FALSE(ran) << count << " tasks";
    for (const std::atomic<int>& hit : hits) EXPECT_EQ(hit.load(), 1) << count << " tasks";
    EXPECT_TRUE(EachTaskRanOnce(count)) << count << " tasks";
  }
}

// Which thread ran each task of a job in which no task ends before every one
// has begun, so that no thread can take a task that is another's.
std::vector<std::thread::id> ThreadsOfTasksHeldTogether() {
  const int count = WorkerCount();
  std::vector<std::thread::id> ran(count);
  std::atomic<int> begun = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  const bool done = ShareWork(count, [&](int i) {
    ran[i] = std::this_thread::get_id();
    ++begun;
    while (begun.load() < count && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::yield();
    }
  });
  EXPECT_TRUE(done);
  EXPECT_EQ(begun.load(), count);
  return ran;
}

// Each task goes to the thread of its place, the caller's last, so that a
// band of rows is drawn by the same thread from job to job.
TEST(Workers, TasksGoToTheThreadOfTheirPlace) {
  const std::vector<std::thread::id> first = ThreadsOfTasksHeldTogether();
  for (int job = 0; job < 20; ++job) {
    const std::vector<std::thread::id> again = ThreadsOfTasksHeldTogether();
    ASSERT_EQ(again, first) << "job " << job;
  }
  EXPECT_EQ(first.back(), std::this_thread::get_id());
  std::vector<std::thread::id> distinct = first;
  std::sort(distinct.begin(), distinct.end());
  EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end());
}

double ProcessCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Between frames the threads sleep: the process spends nothing while it
// waits, however much work went before.
TEST(Workers, IdleThreadsSpendNoProcessorTime) {
  for (int job = 0; job < 50; ++job) ASSERT_TRUE(EachTaskRanOnce(4 * WorkerCount()));
  standin::RunInBackground([] {});
  standin::WaitForBackground();
  const double before = ProcessCpuMs();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_LT(ProcessCpuMs() - before, 3.0);
}

// The processors the calling thread may run on bound the count: pinned to
// one, it is one.
TEST(Workers, UsableProcessorsFollowTheAffinity) {
  cpu_set_t all, one;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  EXPECT_LE(standin::UsableProcessors(), CPU_COUNT(&all));
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const int pinned = standin::UsableProcessors();
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(pinned, 1);
}

}  // namespace
