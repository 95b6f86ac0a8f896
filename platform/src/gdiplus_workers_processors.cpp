/*
 * Takes the smaller of two limits: the processors the affinity mask lets the process run on, and
 * the CPU time its control groups grant, rounded up to whole processors. On Linux the quota is
 * found by reading the process's group path from /proc, then walking that path up through the
 * cgroup file system. A file that can't be read or parsed counts as no limit, so failures leave
 * the affinity count standing. Nothing is cached here: another call reads it all again.
 */
#include "gdiplus_workers_processors.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>

#include <bit>
#else
#include <sched.h>
#endif

namespace standin {

namespace {

#ifdef _WIN32

int AffinityCount() {
  DWORD_PTR process = 0, system = 0;
  // An empty mask is handled like a failed call, and since hardware_concurrency may itself return
  // 0, the fallback is raised to 1.
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0) {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  }
  return std::popcount(static_cast<unsigned long long>(process));
}

std::optional<double> QuotaProcessors() { return std::nullopt; }

#else

int AffinityCount() {
  // Sets grow until the kernel's fits: a machine may have more than 1024.
  for (int size = 1024; size <= (1 << 20); size *= 2) {
    cpu_set_t* const set = CPU_ALLOC(size);
    if (!set) break;
    const size_t bytes = CPU_ALLOC_SIZE(size);
    const bool got = sched_getaffinity(0, bytes, set) == 0;
    const int count = got ? CPU_COUNT_S(bytes, set) : 0;
    CPU_FREE(set);
    if (got) return std::max(count, 1);
    // EINVAL means the set is smaller than the kernel's mask, so a doubled one may fit; a larger
    // set would not cure other errors.
    if (errno != EINVAL) break;
  }
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// The quota over the period, when both are there and the quota is a limit.
std::optional<double> Ratio(const std::string& quota, const std::string& period) {
  if (quota.empty() || quota == "max" || quota[0] == '-') return std::nullopt;
  try {
    // "150000" over "100000" gives 1.5. An empty or malformed period makes stod throw, and a zero
    // one gives infinity; both end as no limit.
    const double share = std::stod(quota) / std::stod(period);
    if (share > 0 && std::isfinite(share)) return share;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

std::string FirstLine(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// The control group of the process in a hierarchy: v2's line is "0::/path",
// v1's names its controllers, "4:cpu,cpuacct:/path".
std::optional<std::string> GroupPath(bool v2) {
  std::ifstream in("/proc/self/cgroup");
  for (std::string line; std::getline(in, line);) {
    const size_t first = line.find(':'), second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    std::istringstream names(controllers);
    bool cpu = false;
    // Whole names are compared, so "cpuset" does not pass for "cpu".
    for (std::string name; std::getline(names, name, ',');) cpu |= name == "cpu";
    if (v2 ? controllers.empty() : cpu) return line.substr(second + 1);
  }
  return std::nullopt;
}

// The tightest quota on the way from the group up to the root: a parent's
// limit holds for all its children.
std::optional<double> QuotaProcessors() {
  std::optional<double> tightest;
  auto note = [&tightest](std::optional<double> share) {
    if (share && (!tightest || *share < *tightest)) tightest = share;
  };
  for (const bool v2 : {true, false}) {
    const std::optional<std::string> group = GroupPath(v2);
    if (!group) continue;
    const std::string root = v2 ? "/sys/fs/cgroup" : "/sys/fs/cgroup/cpu";
    // "/a/b" is followed by "/a", then by the empty path, which stands for the root and ends the
    // walk after being read.
    for (std::string path = *group;; path = path.substr(0, path.rfind('/'))) {
      const std::string folder = root + (path == "/" ? "" : path);
      if (v2) {
        std::istringstream max(FirstLine(folder + "/cpu.max"));
        std::string quota, period;
        max >> quota >> period;
        note(Ratio(quota, period));
      } else {
        note(Ratio(FirstLine(folder + "/cpu.cfs_quota_us"),
                   FirstLine(folder + "/cpu.cfs_period_us")));
      }
      if (path.empty() || path == "/") break;
    }
  }
  return tightest;
}

#endif

}  // namespace

int UsableProcessors() {
  int processors = AffinityCount();
  if (const std::optional<double> quota = QuotaProcessors()) {
    // Rounded up, so a quota of 1.5 allows 2 processors and 0.5 still allows 1.
    processors = std::min(processors, std::max(1, static_cast<int>(std::ceil(*quota))));
  }
  return processors;
}

}  // namespace standin
