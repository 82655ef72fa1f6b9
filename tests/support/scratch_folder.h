#pragma once
// A scratch folder for a test: made fresh under the system's temporary folder, private
// to this user (mode 0700), and removed with everything in it when the object ends,
// whatever rights the test took away from the folders inside.

#include <filesystem>
#include <string>

namespace testsupport {

class ScratchFolder {
 public:
  // `name` starts the folder's name (spaces and non-ASCII letters are kept); a random
  // suffix makes it new. Throws std::runtime_error when no folder can be made.
  explicit ScratchFolder(const std::string& name = "zenithor-test");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // A new empty folder inside this one, named `name` after a number that keeps it new.
  std::filesystem::path NewFolder(const std::string& name);

 private:
  std::filesystem::path path_;
  int folders_ = 0;
};

}  // namespace testsupport
