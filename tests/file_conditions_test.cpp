// Saving and loading "save.txt" through the real file code in hostile
// folders: read-only, linked and special files, folders without room for a
// temporary file, a file size limit, kills and a second process saving.
//
// Each save or load runs in a child process, as an unprivileged user where
// the case needs one (root may write anywhere), so that a hang or a death by
// signal shows as such instead of stopping the suite.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include "core/plan_file.h"
#include "core/plan_format.h"

namespace fs = std::filesystem;

// Every call that writes a file, counted while a child saves: the chosen one
// fails with EIO, as a failing disk makes it, and where the fault persists
// every later one too. These stand before the C library's own calls.
namespace {

struct WriteFault {
  int fail_at = 0;  // 0: no fault, nothing counted
  bool persists = false;
  int calls = 0;
};
WriteFault g_fault;

bool Fails() {
  if (g_fault.fail_at == 0) return false;
  ++g_fault.calls;
  if (g_fault.calls < g_fault.fail_at || (g_fault.calls > g_fault.fail_at && !g_fault.persists))
    return false;
  errno = EIO;
  return true;
}

template <typename Function>
Function* Real(const char* name) {
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace

#define TESSAVO_FAULTY(result, name, parameters, arguments, ...) \
  extern "C" result name parameters __VA_ARGS__ {                \
    static auto* const real = Real<result parameters>(#name);    \
    return Fails() ? static_cast<result>(-1) : real arguments;   \
  }
TESSAVO_FAULTY(ssize_t, write, (int fd, const void* data, size_t size), (fd, data, size))
TESSAVO_FAULTY(ssize_t, writev, (int fd, const iovec* parts, int count), (fd, parts, count))
TESSAVO_FAULTY(ssize_t, pwrite, (int fd, const void* data, size_t size, off_t at),
               (fd, data, size, at))
TESSAVO_FAULTY(int, ftruncate, (int fd, off_t size), (fd, size), noexcept)
TESSAVO_FAULTY(int, fsync, (int fd), (fd))
TESSAVO_FAULTY(int, fdatasync, (int fd), (fd))
#undef TESSAVO_FAULTY
// This one says its error instead of setting errno.
extern "C" int posix_fallocate(int fd, off_t at, off_t size) {
  static auto* const real = Real<int(int, off_t, off_t)>("posix_fallocate");
  return Fails() ? EIO : real(fd, at, size);
}

namespace {

// Used as both user id and group id; the usual unprivileged account on Linux.
constexpr uid_t kNobody = 65534;
const std::string kOld = "an earlier plan the user saved\r\n";

// The hundred offsets must keep the formatted text above 512 bytes, or FileSizeLimitFailsTheSave
// would have no write to fail. row_count and the length of row_offsets have to agree.
PlanValues NewPlan() {
  PlanValues plan{.shift_X = 7,
                  .shift_Y = 8,
                  .scale = 0.5,
                  .room_width = 4000,
                  .room_height = 3000,
                  .plank_width = 194,
                  .plank_height = 1215,
                  .row_count = 100,
                  .row_offsets = {}};
  plan.row_offsets.assign(100, -1234);
  return plan;
}

// Binary, so the "\r\n" line ends are compared as stored. A file that cannot be opened reads as an
// empty string, which the comparisons then report.
std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The temporary stream closes at the end of its statement, so the content is on file before the
// mode changes. Setting the mode afterwards allows read-only files and makes the result
// independent of the umask.
void WriteFile(const fs::path& path, const std::string& content, fs::perms mode) {
  std::ofstream(path, std::ios::binary) << content;
  fs::permissions(path, mode);
}

// Lists one level, without descending. A set gives a fixed order, which directory iteration does
// not promise, and links count under their own names even when they dangle.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// lstat describes a link itself and not its target, so callers name the target's path when they
// want its mode. The word struct is needed because the function stat hides the type of the same
// name.
struct stat Status(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status;
}

bool Root() { return geteuid() == 0; }

enum class Operation { kSave, kLoad };

struct Condition {
  const char* name;
  Operation operation;
  bool unprivileged;  // the operation runs as nobody when the suite runs as root
  bool needs_root;    // the arrangement makes files of another owner
  // Runs in the parent, with the suite's own rights, before the fork. Files made here therefore
  // belong to the suite's user even in a folder that was given to nobody.
  std::function<void(const fs::path&)> arrange;
  // The answer expected of the operation itself: true stands for exit status 0, false for 1.
  bool succeeds;
  std::function<void(const fs::path&)> check;
  // In bytes, for the child alone.
  rlim_t file_size_limit = RLIM_INFINITY;
};

// GoogleTest finds this by argument-dependent lookup and shows the name in its messages; without
// it a parameter would be printed as raw bytes.
void PrintTo(const Condition& condition, std::ostream* out) { *out << condition.name; }

// The folder a case works in, owned by nobody where the operation runs as
// nobody, and beside it the cache folder the operation is given.
class WorkFolder {
 public:
  explicit WorkFolder(bool for_nobody) : for_nobody_(for_nobody && Root()) {
    for (const fs::path& made : {folder, cache}) {
      fs::create_directory(made);
      if (for_nobody_) {
        EXPECT_EQ(chown(made.c_str(), kNobody, kNobody), 0);
      }
    }
    // Nobody reaches the cache by its full path, through the suite's folder.
    if (for_nobody_) fs::permissions(".", fs::perms::others_exec, fs::perm_options::add);
  }
  ~WorkFolder() {
    umount2(folder.c_str(), MNT_DETACH);
    std::error_code ignored;
    for (const fs::path& made : {folder, cache}) {
      fs::permissions(made, fs::perms::owner_all, fs::perm_options::add, ignored);
      for (const auto& entry : fs::recursive_directory_iterator(made, ignored))
        if (entry.is_directory(ignored)) fs::permissions(entry, fs::perms::owner_all, ignored);
      fs::remove_all(made, ignored);
    }
  }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  // Runs the operation in a child, in the folder, and returns its wait
  // status: the exit code the operation gives; an operation that takes a
  // second is killed.
  int Run(rlim_t file_size_limit, const std::function<int()>& operation) const {
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(folder.c_str()) != 0) _exit(kCouldNotStart);
      if (for_nobody_ && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(kCouldNotStart);
      const rlimit limit{file_size_limit, file_size_limit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(kCouldNotStart);
      setenv("XDG_CACHE_HOME", cache.c_str(), 1);
      alarm(1);
      _exit(operation());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
  }

  // The copies of old files a save left in the cache.
  std::set<std::string> CachedCopies() const {
    return fs::exists(cache / "tessavo") ? Names(cache / "tessavo") : std::set<std::string>{};
  }

  static constexpr int kCouldNotStart = 9;
  const fs::path folder = fs::current_path() / "work";
  const fs::path cache = fs::current_path() / "cache";

 private:
  bool for_nobody_;
};

class FileCondition : public testing::TestWithParam<Condition> {
 protected:
  void SetUp() override {
    if (GetParam().needs_root && !Root()) GTEST_SKIP() << "needs root to make the files";
    work.emplace(GetParam().unprivileged);
    folder = work->folder;
  }
  void TearDown() override { work.reset(); }

  // Exit 0 when the operation succeeded, 1 when it failed.
  int RunInChild() {
    const Condition& condition = GetParam();
    return work->Run(condition.file_size_limit, [&] {
      const bool done = condition.operation == Operation::kSave
                            ? WritePlanFile("save.txt", NewPlan())
                            : ReadPlanFile("save.txt").has_value();
      return done ? 0 : 1;
    });
  }

  std::optional<WorkFolder> work;
  // Absolute, and empty until SetUp has got past its skip.
  fs::path folder;
};

TEST_P(FileCondition, AnswersAtOnceAndLeavesTheFilesRight) {
  const Condition& condition = GetParam();
  condition.arrange(folder);
  const int status = RunInChild();
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  ASSERT_LT(WEXITSTATUS(status), 2) << "the child could not start the operation";
  EXPECT_EQ(WEXITSTATUS(status) == 0, condition.succeeds);
  condition.check(folder);
  EXPECT_EQ(work->CachedCopies(), std::set<std::string>{});
}

// Successful saves are compared with this text byte for byte, so these cases test how a plan
// reaches the disk and not whether FormatPlan is right.
const std::string kNew = FormatPlan(NewPlan());

// Nothing is left behind: the folder holds exactly these names.
void ExpectFiles(const fs::path& folder, const std::set<std::string>& names) {
  EXPECT_EQ(Names(folder), names);
}

// The two flags after the operation are unprivileged and needs_root, in that order; the bool
// between the two functions is the expected answer. Names become test names, so they must be
// unique and hold letters, digits or underscores.
const Condition kConditions[] = {
    {"ReadOnlyFileIsNotWritten", Operation::kSave, false, false,
     [](const fs::path& f) { WriteFile(f / "save.txt", kOld, fs::perms::owner_read); }, false,
     [](const fs::path& f) {
       // Replacing a file by renaming needs rights on the folder and not on the file, and root may
       // write in spite of the mode. The save therefore has to respect the 0400 itself.
       EXPECT_EQ(ReadFile(f / "save.txt"), kOld);
       EXPECT_EQ(Status(f / "save.txt").st_mode & 07777, 0400u);
       ExpectFiles(f, {"save.txt"});
     }},
    {"FileTheUserMayNotWriteIsNotWritten", Operation::kSave, true, true,
     [](const fs::path& f) {
       WriteFile(f / "save.txt", kOld, fs::perms::owner_read | fs::perms::owner_write);
     },
     false,
     [](const fs::path& f) {
       EXPECT_EQ(ReadFile(f / "save.txt"), kOld);
       ExpectFiles(f, {"save.txt"});
     }},
    {"SymbolicLinkIsWrittenThrough", Operation::kSave, false, false,
     [](const fs::path& f) {
       // The link's text is relative, so it is resolved from the folder that holds the link.
       fs::create_directory(f / "plans");
       WriteFile(f / "plans" / "target.txt", kOld, fs::perms::owner_read | fs::perms::owner_write);
       fs::create_symlink("plans/target.txt", f / "save.txt");
     },
     true,
     [](const fs::path& f) {
       // Renaming a new file onto save.txt would have replaced the link. Both folders are listed
       // because a temporary file could be left beside the link or beside the target.
       EXPECT_EQ(fs::read_symlink(f / "save.txt"), "plans/target.txt");
       EXPECT_EQ(ReadFile(f / "plans" / "target.txt"), kNew);
       EXPECT_EQ(Status(f / "plans" / "target.txt").st_mode & 07777, 0600u);
       ExpectFiles(f, {"plans", "save.txt"});
       ExpectFiles(f / "plans", {"target.txt"});
     }},
    {"DanglingLinkGetsItsTarget", Operation::kSave, false, false,
     [](const fs::path& f) { fs::create_symlink("made.txt", f / "save.txt"); }, true,
     [](const fs::path& f) {
       EXPECT_EQ(fs::read_symlink(f / "save.txt"), "made.txt");
       EXPECT_EQ(ReadFile(f / "made.txt"), kNew);
       ExpectFiles(f, {"made.txt", "save.txt"});
     }},
    {"LinkLoopIsRefused", Operation::kSave, false, false,
     [](const fs::path& f) { fs::create_symlink("save.txt", f / "save.txt"); }, false,
     [](const fs::path& f) { ExpectFiles(f, {"save.txt"}); }},
    {"PrivateModeIsKept", Operation::kSave, false, false,
     [](const fs::path& f) {
       WriteFile(f / "save.txt", kOld, fs::perms::owner_read | fs::perms::owner_write);
     },
     true,
     [](const fs::path& f) {
       EXPECT_EQ(ReadFile(f / "save.txt"), kNew);
       // A newly created file takes its mode from the umask, commonly 0644, which would open a
       // private plan to other users.
       EXPECT_EQ(Status(f / "save.txt").st_mode & 07777, 0600u);
       ExpectFiles(f, {"save.txt"});
     }},
    {"OwnerIsKeptWherePermitted", Operation::kSave, false, true,
     [](const fs::path& f) {
       WriteFile(f / "save.txt", kOld, fs::perms(0640));
       ASSERT_EQ(chown((f / "save.txt").c_str(), kNobody, kNobody), 0);
     },
     true,
     [](const fs::path& f) {
       // The child stays root here, so a replacement file would belong to root unless the save
       // handed it over.
       const struct stat status = Status(f / "save.txt");
       EXPECT_EQ(ReadFile(f / "save.txt"), kNew);
       EXPECT_EQ(status.st_uid, kNobody);
       EXPECT_EQ(status.st_gid, kNobody);
       EXPECT_EQ(status.st_mode & 07777, 0640u);
       ExpectFiles(f, {"save.txt"});
     }},
    {"OwnerThatCannotBeKeptIsWrittenInPlace", Operation::kSave, true, true,
     [](const fs::path& f) { WriteFile(f / "save.txt", kOld, fs::perms(0666)); }, true,
     [](const fs::path& f) {
       // The child is nobody and cannot give a file to root. An owner of 0 thus shows that the
       // existing file was written and not replaced, which its mode 0666 permits.
       const struct stat status = Status(f / "save.txt");
       EXPECT_EQ(ReadFile(f / "save.txt"), kNew);
       EXPECT_EQ(status.st_uid, 0u);
       EXPECT_EQ(status.st_mode & 07777, 0666u);
       ExpectFiles(f, {"save.txt"});
     }},
    {"HardLinkedFileKeepsItsOtherName", Operation::kSave, false, false,
     [](const fs::path& f) {
       WriteFile(f / "save.txt", kOld, fs::perms(0644));
       fs::create_hard_link(f / "save.txt", f / "other.txt");
     },
     true,
     [](const fs::path& f) {
       EXPECT_EQ(ReadFile(f / "save.txt"), kNew);
       EXPECT_EQ(ReadFile(f / "other.txt"), kNew);
       // The shared inode shows a write in place; a rename would have left the old plan under
       // other.txt.
       EXPECT_EQ(Status(f / "save.txt").st_ino, Status(f / "other.txt").st_ino);
       ExpectFiles(f, {"other.txt", "save.txt"});
     }},
    {"FolderWithoutRoomForATemporaryFileIsWrittenInPlace", Operation::kSave, true, false,
     [](const fs::path& f) {
       // Mode 0555 forbids new names in the folder, while 0666 still lets the existing file be
       // written. Root would ignore both, hence the unprivileged child.
       WriteFile(f / "save.txt", kOld, fs::perms(0666));
       fs::permissions(f, fs::perms(0555));
     },
     true,
     [](const fs::path& f) {
       EXPECT_EQ(ReadFile(f / "save.txt"), kNew);
       ExpectFiles(f, {"save.txt"});
     }},
    {"FolderWithoutRoomAndNoFileFails", Operation::kSave, true, false,
     [](const fs::path& f) { fs::permissions(f, fs::perms(0555)); }, false,
     [](const fs::path& f) { ExpectFiles(f, {}); }},
    {"FileSizeLimitFailsTheSave", Operation::kSave, false, false,
     [](const fs::path& f) { WriteFile(f / "save.txt", kOld, fs::perms(0644)); }, false,
     [](const fs::path& f) {
       EXPECT_EQ(ReadFile(f / "save.txt"), kOld);
       ExpectFiles(f, {"save.txt"});
     },
     512},
    {"TemporaryFileOfAKilledSaveIsRemoved", Operation::kSave, false, false,
     [](const fs::path& f) { WriteFile(f / "save.txt.tmp", "half a pl", fs::perms(0644)); }, true,
     [](const fs::path& f) {
       EXPECT_EQ(ReadFile(f / "save.txt"), kNew);
       ExpectFiles(f, {"save.txt"});
     }},
    {"FifoIsNotLoaded", Operation::kLoad, false, false,
     [](const fs::path& f) { ASSERT_EQ(mkfifo((f / "save.txt").c_str(), 0644), 0); }, false,
     [](const fs::path& f) { ExpectFiles(f, {"save.txt"}); }},
    {"TerminalIsNotLoaded", Operation::kLoad, false, false,
     [](const fs::path& f) {
       // O_NOCTTY keeps the new terminal from becoming the suite's controlling terminal. Nobody
       // types into it, so a load that read from it would wait until the alarm.
       const int master = posix_openpt(O_RDWR | O_NOCTTY);
       ASSERT_GE(master, 0);
       ASSERT_EQ(grantpt(master), 0);
       ASSERT_EQ(unlockpt(master), 0);
       // ptsname names the terminal side, which can be opened only after grantpt and unlockpt have
       // succeeded.
       fs::create_symlink(ptsname(master), f / "save.txt");
       // Held open past the child's load; the process's end closes it.
     },
     false, [](const fs::path& f) { ExpectFiles(f, {"save.txt"}); }},
    {"DeviceIsNotLoaded", Operation::kLoad, false, false,
     [](const fs::path& f) { fs::create_symlink("/dev/zero", f / "save.txt"); }, false,
     [](const fs::path&) {}},
    {"FolderIsNotLoaded", Operation::kLoad, false, false,
     [](const fs::path& f) { fs::create_directory(f / "save.txt"); }, false,
     [](const fs::path&) {}},
    {"SavedFileLoads", Operation::kLoad, false, false,
     [](const fs::path& f) { WriteFile(f / "save.txt", kNew, fs::perms(0644)); }, true,
     [](const fs::path&) {}},
};

// Gives names such as
// Conditions/FileCondition.AnswersAtOnceAndLeavesTheFilesRight/FifoIsNotLoaded, so a single
// condition can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Conditions, FileCondition, testing::ValuesIn(kConditions),
                         [](const auto& info) { return std::string(info.param.name); });

// Two plans of different lengths, so that a torn file shows.
const PlanValues kShortPlan = [] {
  PlanValues plan = DefaultPlan();
  plan.shift_X = 1;
  plan.shift_Y = 2;
  return plan;
}();
PlanValues LongPlan() {
  PlanValues plan{.shift_X = 3,
                  .shift_Y = 4,
                  .scale = 0.7,
                  .room_width = 9000,
                  .room_height = 9000,
                  .plank_width = 194,
                  .plank_height = 1215,
                  .row_count = 2000,
                  .row_offsets = {}};
  plan.row_offsets.assign(2000, 55);
  return plan;
}

// Saves plan A, B, A, ... until killed or `count` saves; exits 1 if one failed.
pid_t StartSaving(int count) {
  const pid_t child = fork();
  if (child == 0) {
    const PlanValues plans[] = {kShortPlan, LongPlan()};
    // Starts with the short plan at i = 0 and alternates, so an even count ends on the long plan
    // and an odd one on the short.
    for (int i = 0; i < count; ++i)
      if (!WritePlanFile("save.txt", plans[i % 2])) _exit(1);
    _exit(0);
  }
  return child;
}

// A kill can land only between naming the complete temporary file and
// renaming it, which leaves that one fixed name; the next save removes it.
TEST(FileReplacing, KilledSavesLeaveAWholePlanAndNothingTheNextSaveKeeps) {
  const std::set<std::string> whole = {FormatPlan(kShortPlan), FormatPlan(LongPlan())};
  // The fixed seed repeats the same delays in each run; where in a save the kill lands still
  // depends on scheduling.
  std::mt19937 random(17);
  for (int round = 0; round < 40; ++round) {
    // 1 << 30 is over a billion saves, far more than fit into the wait of 2 to 22 milliseconds.
    const pid_t child = StartSaving(1 << 30);
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 20000));
    // SIGKILL cannot be caught, so the child gets no chance to tidy up.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saves ended before the kill in round " << round;
    // Rounds follow one another without cleaning, so a save may also meet the temporary file of an
    // earlier kill. The working folder must hold nothing else, or the name check fails.
    for (const std::string& name : Names(".")) {
      EXPECT_TRUE(name == "save.txt" || name == "save.txt.tmp") << name;
      EXPECT_EQ(whole.count(ReadFile(name)), 1u) << name << " in round " << round;
    }
  }
  ASSERT_TRUE(WritePlanFile("save.txt", kShortPlan));
  EXPECT_EQ(Names("."), std::set<std::string>{"save.txt"});
  fs::remove("save.txt");
}

TEST(FileReplacing, TwoProcessesSavingAtOnceNeverTearTheFile) {
  const pid_t first = StartSaving(300);
  // 300 saves end on the long plan (i = 299) and 301 on the short one (i = 300), so either may be
  // the last to land.
  const pid_t second = StartSaving(301);
  for (const pid_t child : {first, second}) {
    int status = 0;
    waitpid(child, &status, 0);
    // Exit status 0 means that no save failed, even when the other process was busy with the same
    // names.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  const std::string content = ReadFile("save.txt");
  EXPECT_TRUE(content == FormatPlan(kShortPlan) || content == FormatPlan(LongPlan()))
      << content.size() << " bytes";
  EXPECT_EQ(Names("."), std::set<std::string>{"save.txt"});
  fs::remove("save.txt");
}

// Saves that must write over the old bytes: a file with another name, a
// folder the user may not write, another user's file. Whatever fails, the
// old plan is whole afterwards: in the file or, only where even putting it
// back failed, in the one copy kept beside it or in the cache folder.

PlanValues PlanOfSlots(int32_t slots, int32_t offset) {
  PlanValues plan = DefaultPlan();
  plan.row_count = slots;
  plan.row_offsets.assign(static_cast<size_t>(slots), offset);
  return plan;
}
const std::string kSmall = FormatPlan(PlanOfSlots(1000, 11));
const std::string kLarge = FormatPlan(PlanOfSlots(8000, 22));

struct InPlaceRoute {
  const char* name;
  bool unprivileged;
  bool needs_root;
  std::function<void(const fs::path&)> arrange;  // once "save.txt" holds the old plan
  std::set<std::string> names;                   // the folder's names, then and afterwards
};

const InPlaceRoute kRoutes[] = {
    {"HardLink",
     false,
     false,
     [](const fs::path& f) { fs::create_hard_link(f / "save.txt", f / "other.txt"); },
     {"other.txt", "save.txt"}},
    {"FolderNotWritable",
     true,
     false,
     [](const fs::path& f) { fs::permissions(f, fs::perms(0555)); },
     {"save.txt"}},
    // The suite's own file, which nobody may write but not own.
    {"OtherUsersFile", true, true, [](const fs::path&) {}, {"save.txt"}},
};

void PrintTo(const InPlaceRoute& route, std::ostream* out) { *out << route.name; }

enum class Disk { kRoomy, kFull, kFullWithTheCache };

struct Hostility {
  const char* name;
  const std::string* old_plan;
  const std::string* new_plan;
  Disk disk;
  rlim_t file_size_limit;
  bool succeeds;
};

void PrintTo(const Hostility& hostility, std::ostream* out) { *out << hostility.name; }

const rlim_t kBetween = (kSmall.size() + kLarge.size()) / 2;
const Hostility kHostilities[] = {
    {"LimitBelowTheNewPlan", &kSmall, &kLarge, Disk::kRoomy, kBetween, false},
    {"LimitBelowTheOldPlan", &kLarge, &kSmall, Disk::kRoomy, kBetween, false},
    {"FullDiskAndALargerPlan", &kSmall, &kLarge, Disk::kFull, RLIM_INFINITY, false},
    {"FullDiskAndASmallerPlan", &kLarge, &kSmall, Disk::kFull, RLIM_INFINITY, true},
    {"FullDiskWithTheCacheOnIt", &kLarge, &kSmall, Disk::kFullWithTheCache, RLIM_INFINITY, false},
};

// The folder with the old plan in place, on a small full disk where asked;
// false when this machine cannot mount one.
bool ArrangeInPlace(const WorkFolder& work, const InPlaceRoute& route, const std::string& old_plan,
                    Disk disk) {
  const fs::path& folder = work.folder;
  if (disk != Disk::kRoomy) {
    if (mount("tessavo", folder.c_str(), "tmpfs", 0, "size=512k,mode=0777") != 0) return false;
    if (route.unprivileged) {
      EXPECT_EQ(chown(folder.c_str(), kNobody, kNobody), 0);
    }
  }
  WriteFile(folder / "save.txt", old_plan, fs::perms(0666));
  if (disk == Disk::kFullWithTheCache) {
    fs::create_directories(folder / "cache" / "tessavo");
    if (route.unprivileged && Root()) {
      for (const fs::path& made : {folder / "cache", folder / "cache" / "tessavo"})
        EXPECT_EQ(chown(made.c_str(), kNobody, kNobody), 0);
    }
  }
  if (disk != Disk::kRoomy) {
    std::ofstream filler(folder / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())).flush()) {
    }
  }
  route.arrange(folder);
  return true;
}

// Saves in a child: exit 0 when saved, 1 when not, 2 when saved without
// reaching the fault.
int SaveInPlace(const WorkFolder& work, const std::string& new_plan, rlim_t limit,
                const fs::path& cache, WriteFault fault) {
  return work.Run(limit, [&] {
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    g_fault = fault;
    const bool saved = ReplaceFileText("save.txt", new_plan);
    const int calls = g_fault.calls;
    g_fault = {};
    return !saved ? 1 : calls < fault.fail_at ? 2 : 0;
  });
}

std::set<std::string> WithExtras(std::set<std::string> names, Disk disk) {
  if (disk != Disk::kRoomy) names.insert("filler");
  if (disk == Disk::kFullWithTheCache) names.insert("cache");
  return names;
}

// After a save: the new plan and nothing else when it succeeded. When it
// failed, the old plan in the file and no copy; where the disk failed for
// good, so that putting the old bytes back may fail too, the file may also be
// torn, but then the old plan is whole in its one copy, beside it or in the
// cache.
void ExpectSavedOrOldWhole(const WorkFolder& work, const fs::path& cache, const InPlaceRoute& route,
                           const std::string& old_plan, const std::string& new_plan, bool saved,
                           bool disk_failed, Disk disk) {
  const fs::path& folder = work.folder;
  const std::string content = ReadFile(folder / "save.txt");
  if (route.names.count("other.txt")) {
    EXPECT_EQ(Status(folder / "save.txt").st_ino, Status(folder / "other.txt").st_ino);
  }
  EXPECT_EQ(Status(folder / "save.txt").st_mode & 07777, 0666u);
  std::set<std::string> names = WithExtras(route.names, disk);
  const std::set<std::string> cached =
      fs::exists(cache / "tessavo") ? Names(cache / "tessavo") : std::set<std::string>{};
  const bool beside = Names(folder).count("save.txt~") == 1;
  if (saved || !disk_failed || (content == old_plan && !beside && cached.empty())) {
    EXPECT_EQ(content, saved ? new_plan : old_plan);
    EXPECT_EQ(Names(folder), names);
    EXPECT_EQ(cached, std::set<std::string>{});
    return;
  }
  if (beside) names.insert("save.txt~");
  EXPECT_EQ(Names(folder), names);
  EXPECT_EQ(cached, beside ? std::set<std::string>{} : std::set<std::string>{"save.txt~"});
  EXPECT_EQ(ReadFile(beside ? folder / "save.txt~" : cache / "tessavo" / "save.txt~"), old_plan)
      << "no whole copy of the old plan is left";
}

class InPlaceSave : public testing::TestWithParam<std::tuple<InPlaceRoute, Hostility>> {};

TEST_P(InPlaceSave, KeepsTheOldPlanWhole) {
  const auto& [route, hostility] = GetParam();
  if (route.needs_root && !Root()) GTEST_SKIP() << "needs root to make another user's file";
  const WorkFolder work(route.unprivileged);
  if (!ArrangeInPlace(work, route, *hostility.old_plan, hostility.disk))
    GTEST_SKIP() << "this machine mounts no small disk (tmpfs) for the test";
  const fs::path cache =
      hostility.disk == Disk::kFullWithTheCache ? work.folder / "cache" : work.cache;
  const int status =
      SaveInPlace(work, *hostility.new_plan, hostility.file_size_limit, cache, WriteFault{});
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  ASSERT_LT(WEXITSTATUS(status), 2) << "the child could not save";
  EXPECT_EQ(WEXITSTATUS(status) == 0, hostility.succeeds);
  ExpectSavedOrOldWhole(work, cache, route, *hostility.old_plan, *hostility.new_plan,
                        WEXITSTATUS(status) == 0, false, hostility.disk);
}

INSTANTIATE_TEST_SUITE_P(Routes, InPlaceSave,
                         testing::Combine(testing::ValuesIn(kRoutes),
                                          testing::ValuesIn(kHostilities)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  std::get<1>(info.param).name;
                         });

// Each call that writes fails in turn, once or from then on, in a larger and
// in a smaller plan's save, until a save reaches no fault.
class InPlaceWriteError : public testing::TestWithParam<InPlaceRoute> {};

TEST_P(InPlaceWriteError, AtEveryWriteKeepsTheOldPlanWhole) {
  const InPlaceRoute& route = GetParam();
  if (route.needs_root && !Root()) GTEST_SKIP() << "needs root to make another user's file";
  for (const bool persists : {false, true}) {
    for (const auto& [old_plan, new_plan] : {std::pair{&kSmall, &kLarge}, {&kLarge, &kSmall}}) {
      int fail_at = 1;
      for (;; ++fail_at) {
        SCOPED_TRACE(testing::Message()
                     << "write " << fail_at << (persists ? " on" : " alone") << ", "
                     << old_plan->size() << " to " << new_plan->size() << " bytes");
        const WorkFolder work(route.unprivileged);
        ASSERT_TRUE(ArrangeInPlace(work, route, *old_plan, Disk::kRoomy));
        const int status = SaveInPlace(work, *new_plan, RLIM_INFINITY, work.cache,
                                       WriteFault{.fail_at = fail_at, .persists = persists});
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        ASSERT_LT(WEXITSTATUS(status), 3) << "the child could not save";
        ExpectSavedOrOldWhole(work, work.cache, route, *old_plan, *new_plan,
                              WEXITSTATUS(status) != 1, persists, Disk::kRoomy);
        if (WEXITSTATUS(status) == 2) break;
        ASSERT_LT(fail_at, 1000) << "the save never ended";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Routes, InPlaceWriteError, testing::ValuesIn(kRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
