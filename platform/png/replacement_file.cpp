// Writing a file so that its target is replaced whole or not at all.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/png/png_internal.h"

namespace PNGu::detail {

namespace {

// libpng hands over a chunk's header, data and CRC in separate calls; small writes are
// gathered here, large ones go straight to the file.
constexpr std::size_t kBufferSize = 64 * 1024;
// Written data is handed to the disk in steps of this size while the rest is still
// being compressed, so the sync at the end has little left to wait for.
constexpr off_t kWritebackStep = 4 * 1024 * 1024;
// Tries at a unique name before giving up; a clash of 48 random bits is already rare.
constexpr int kNameAttempts = 16;

// A hidden name that says what the file is, should a crash leave it behind.
std::string RandomTempName(std::mt19937_64& random) {
  char name[32];
  std::snprintf(name, sizeof name, ".pngu-%012llx.tmp",
                static_cast<unsigned long long>(random() & 0xffffffffffffULL));
  return name;
}

// Gives the new file `fd` the owner, group and permission bits of the file it replaces.
// The owner goes first (a change of owner clears set-id bits), and only where the process
// may set it: otherwise the group alone, where it is one of ours, or nothing, as for any
// file we make. False when something could not be kept.
bool KeepOwnerAndMode(int fd, const struct stat& replaced) {
  const bool owner = ::fchown(fd, replaced.st_uid, replaced.st_gid) == 0;
  const bool group = owner || ::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid) == 0;
  // The umask took bits off at creation; the replaced file had them.
  const bool mode = ::fchmod(fd, replaced.st_mode & 0777) == 0;
  return owner && group && mode;
}

}  // namespace

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

bool Descriptor::Close() {
  if (fd_ < 0) return true;
  // Linux releases the descriptor even when close reports an error; never retry.
  return ::close(std::exchange(fd_, -1)) == 0;
}

ReplacementFile::~ReplacementFile() {
  file_.Close();
  if (!committed_ && !tempName_.empty()) ::unlinkat(folder_.Get(), tempName_.c_str(), 0);
}

bool ReplacementFile::Open(const std::filesystem::path& target) {
  targetName_ = target.filename().string();
  if (targetName_.empty() || targetName_ == "." || targetName_ == "..") return false;
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  folder_ = Descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder_.IsOpen()) return false;

  // A folder of that name would only make the final rename fail; say so before the work.
  struct stat existing {};
  if (::fstatat(folder_.Get(), targetName_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISDIR(existing.st_mode)) {
    return false;
  }
  // A file being replaced passes its permissions on, and the new file starts with them,
  // so its data is never readable by more than could read the old file.
  struct stat replaced {};
  const bool replacing =
      ::fstatat(folder_.Get(), targetName_.c_str(), &replaced, 0) == 0 && S_ISREG(replaced.st_mode);
  // 0666 as any new file; the umask takes off what the user wants taken off.
  const mode_t mode = replacing ? (replaced.st_mode & 0777) : 0666;

  std::random_device seed;
  std::mt19937_64 random((static_cast<std::uint64_t>(seed()) << 32) ^ seed());
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = RandomTempName(random);
    const int fd =
        ::openat(folder_.Get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      file_ = Descriptor(fd);
      // What cannot be kept stays as for any new file; the save goes on.
      if (replacing) KeepOwnerAndMode(fd, replaced);
      tempName_ = std::move(name);
      buffer_.reserve(kBufferSize);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

void ReplacementFile::Write(const void* data, std::size_t size) noexcept {
  if (failed_ || !file_.IsOpen()) {
    failed_ = true;
    return;
  }
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  if (buffer_.size() + size > kBufferSize) {
    if (!Flush()) return;
    if (size >= kBufferSize) {
      WriteAll(bytes, size);
      return;
    }
  }
  buffer_.insert(buffer_.end(), bytes, bytes + size);
}

bool ReplacementFile::Flush() noexcept {
  const bool ok = WriteAll(buffer_.data(), buffer_.size());
  buffer_.clear();
  return ok;
}

bool ReplacementFile::WriteAll(const std::uint8_t* data, std::size_t size) noexcept {
  while (size > 0 && !failed_) {
    const ssize_t written = ::write(file_.Get(), data, size);
    if (written < 0) {
      if (errno != EINTR) failed_ = true;
      continue;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
    written_ += written;
  }
  if (!failed_ && written_ - writebackStart_ >= kWritebackStep) {
    // Only starts the writing; an error it meets is reported again by fsync.
    ::sync_file_range(file_.Get(), writebackStart_, written_ - writebackStart_,
                      SYNC_FILE_RANGE_WRITE);
    writebackStart_ = written_;
  }
  return !failed_;
}

bool ReplacementFile::Commit() {
  if (failed_ || !file_.IsOpen() || !Flush()) return false;
  // The data must be on disk before the rename makes it the target: otherwise a crash
  // could leave an empty or partial file under the target's name.
  if (::fsync(file_.Get()) != 0 || !file_.Close()) {
    failed_ = true;
    return false;
  }
  if (::renameat(folder_.Get(), tempName_.c_str(), folder_.Get(), targetName_.c_str()) != 0) {
    return false;
  }
  committed_ = true;
  // Makes the rename itself durable. The new file is in place whatever this answers,
  // so a failure here is not a failure to save.
  ::fsync(folder_.Get());
  return true;
}

}  // namespace PNGu::detail
