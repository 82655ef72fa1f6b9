// Saves that must fail: each returns false, leaves no temporary file, and leaves an
// older file of the target's name as it was, byte for byte.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>

#include "platform/png/pngu.h"
#include "tests/png/png_fixture.h"

namespace {

namespace fs = std::filesystem;
using pngtest::Alpha;
using Names = std::vector<std::string>;

const std::string kOlderBytes = "an older file that a failed save must not touch\n";

gui::FolderItemRef FileAt(const fs::path& path) { return std::make_shared<gui::FolderItem>(path); }

// About 150 KiB once compressed: more than the small limits below allow.
gui::PictureRef LargePicture() { return pngtest::MakePicture(400, 400, Alpha::kMixed); }

struct Attempt {
  gui::FolderItemRef file;
  gui::PictureRef picture;
  float gamma = 0.0f;
};

struct RefusalCase {
  const char* name;
  // Builds the save's arguments in a folder holding face.png (older bytes), a folder
  // folder.png holding one file, and a plain file named plain.
  std::function<Attempt(const fs::path&)> attempt;
};

void PrintTo(const RefusalCase& refusal, std::ostream* out) { *out << refusal.name; }

class Refused : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refused, ReturnsFalseAndChangesNothing) {
  pngtest::ScratchFolder folder;
  const fs::path& dir = folder.Path();
  pngtest::WriteBytes(dir / "face.png", kOlderBytes);
  fs::create_directory(dir / "folder.png");
  pngtest::WriteBytes(dir / "folder.png" / "inside", kOlderBytes);
  pngtest::WriteBytes(dir / "plain", kOlderBytes);
  const Attempt attempt = GetParam().attempt(dir);

  EXPECT_FALSE(PNGu::SavePicture(attempt.file, attempt.picture, attempt.gamma));

  EXPECT_EQ(pngtest::List(dir), (Names{"face.png", "folder.png", "plain"}));
  EXPECT_EQ(pngtest::List(dir / "folder.png"), Names{"inside"});
  EXPECT_EQ(pngtest::ReadBytes(dir / "face.png"), kOlderBytes);
  EXPECT_EQ(pngtest::ReadBytes(dir / "plain"), kOlderBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refused,
    testing::Values(
        RefusalCase{"NilFile",
                    [](const fs::path&) {
                      return Attempt{nullptr, LargePicture()};
                    }},
        RefusalCase{"NilPicture",
                    [](const fs::path& dir) {
                      return Attempt{FileAt(dir / "face.png"), nullptr};
                    }},
        RefusalCase{
            "ReferenceThatCannotBeWritten",
            [](const fs::path& dir) {
              return Attempt{gui::FolderItem(dir).Child("folder.png/face.png"), LargePicture()};
            }},
        RefusalCase{"EmptyPicture",
                    [](const fs::path& dir) {
                      return Attempt{FileAt(dir / "face.png"), gui::NewPicture(0, 0)};
                    }},
        RefusalCase{"TargetIsAFolder",
                    [](const fs::path& dir) {
                      return Attempt{FileAt(dir / "folder.png"), LargePicture()};
                    }},
        RefusalCase{"FolderIsAPlainFile",
                    [](const fs::path& dir) {
                      return Attempt{FileAt(dir / "plain" / "face.png"), LargePicture()};
                    }},
        RefusalCase{"FolderDoesNotExist",
                    [](const fs::path& dir) {
                      return Attempt{FileAt(dir / "gone" / "face.png"), LargePicture()};
                    }},
        RefusalCase{"GammaNotANumber",
                    [](const fs::path& dir) {
                      return Attempt{FileAt(dir / "face.png"), LargePicture(),
                                     std::numeric_limits<float>::quiet_NaN()};
                    }},
        RefusalCase{"GammaNegative",
                    [](const fs::path& dir) {
                      return Attempt{FileAt(dir / "face.png"), LargePicture(), -1.0f};
                    }},
        RefusalCase{"GammaTooLargeForGama",
                    [](const fs::path& dir) {
                      return Attempt{FileAt(dir / "face.png"), LargePicture(), 1.0e6f};
                    }}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// ---- Write errors, in child processes -------------------------------------------
// Each child is a fresh copy of this program (a threadsafe death test), since the
// writer's thread pool does not survive a fork. The child runs the test from its start,
// so it makes and checks a folder of its own, and removes it before it exits.

void RemoveChildFolder(const fs::path& dir) {
  ::umount2(dir.c_str(), MNT_DETACH);  // a tmpfs mounted there, if any
  std::error_code error;
  fs::remove_all(dir, error);
}

[[noreturn]] void Fail(const fs::path& dir, const char* what) {
  std::fprintf(stderr, "%s\n", what);
  RemoveChildFolder(dir);
  std::_Exit(1);
}

// Checks, in the child, what a failed save must leave in `dir`; exits 0 when all is so.
[[noreturn]] void ExitWithVerdict(bool saved, const fs::path& dir) {
  if (saved) Fail(dir, "the save reported success");
  if (pngtest::List(dir) != Names{"face.png"}) Fail(dir, "the folder holds other files");
  if (pngtest::ReadBytes(dir / "face.png") != kOlderBytes) Fail(dir, "the older file changed");
  RemoveChildFolder(dir);
  std::_Exit(0);
}

bool WriteText(const char* path, const char* text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const auto length = static_cast<ssize_t>(std::char_traits<char>::length(text));
  const bool ok = ::write(fd, text, static_cast<std::size_t>(length)) == length;
  ::close(fd);
  return ok;
}

// Gives this process mounts of its own, which go with it: as root a mount namespace;
// otherwise a user namespace too, in which this process is root. False where the
// system allows neither. Only system calls: it runs in a forked child as well.
bool EnterPrivateMounts() {
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  if (::unshare(CLONE_NEWNS) != 0) {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    char map[64];
    std::snprintf(map, sizeof map, "0 %u 1", static_cast<unsigned>(uid));
    if (!WriteText("/proc/self/setgroups", "deny") || !WriteText("/proc/self/uid_map", map)) {
      return false;
    }
    std::snprintf(map, sizeof map, "0 %u 1", static_cast<unsigned>(gid));
    if (!WriteText("/proc/self/gid_map", map)) return false;
  }
  return ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Whether a tmpfs can be mounted here, tried in a short-lived child.
bool CanMountTmpfs(const fs::path& dir) {
  const pid_t child = ::fork();
  if (child == 0) {
    const bool ok =
        EnterPrivateMounts() && ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") == 0;
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// In the child: a tmpfs of `size` at `dir` with the older face.png on it, read-only
// when asked, then the save.
[[noreturn]] void SaveOnTmpfs(const fs::path& dir, const char* size, bool readOnly) {
  if (!EnterPrivateMounts() || ::mount("tmpfs", dir.c_str(), "tmpfs", 0, size) != 0) {
    Fail(dir, "cannot mount a tmpfs");
  }
  pngtest::WriteBytes(dir / "face.png", kOlderBytes);
  if (readOnly && ::mount("none", dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, size) != 0) {
    Fail(dir, "cannot make the tmpfs read-only");
  }
  ExitWithVerdict(PNGu::SavePicture(FileAt(dir / "face.png"), LargePicture(), 0.0f), dir);
}

class WriteErrorDeathTest : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(WriteErrorDeathTest, ReadOnlyFileSystemEvenForRoot) {
  pngtest::ScratchFolder folder;
  if (!CanMountTmpfs(folder.Path())) GTEST_SKIP() << "no mount namespaces here";
  EXPECT_EXIT(SaveOnTmpfs(folder.Path(), "size=1m", true), testing::ExitedWithCode(0), "");
}

TEST_F(WriteErrorDeathTest, DiskFull) {
  pngtest::ScratchFolder folder;
  if (!CanMountTmpfs(folder.Path())) GTEST_SKIP() << "no mount namespaces here";
  EXPECT_EXIT(SaveOnTmpfs(folder.Path(), "size=64k", false), testing::ExitedWithCode(0), "");
}

// A file size limit makes write fail with EFBIG part way, as a full disk does, and
// needs no privileges.
TEST_F(WriteErrorDeathTest, FileSizeLimitReachedPartWay) {
  pngtest::ScratchFolder folder;
  const fs::path dir = folder.Path();
  pngtest::WriteBytes(dir / "face.png", kOlderBytes);

  const auto saveUnderLimit = [&dir] {
    const rlimit limit{64 * 1024, 64 * 1024};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) Fail(dir, "cannot set a file size limit");
    std::signal(SIGXFSZ, SIG_IGN);  // write reports EFBIG instead of the signal killing us
    ExitWithVerdict(PNGu::SavePicture(FileAt(dir / "face.png"), LargePicture(), 0.0f), dir);
  };
  EXPECT_EXIT(saveUnderLimit(), testing::ExitedWithCode(0), "");
}

}  // namespace
