#include "tests/support/scratch_folder.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>

namespace testsupport {

ScratchFolder::ScratchFolder(const std::string& name) {
  std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("no scratch folder for " + name);
  }
  path_ = pattern;
}

namespace {

// Gives the owner every right on `folder` and the folders inside it, so that a test that
// took them away leaves nothing behind.
void MakeRemovable(const std::filesystem::path& folder) {
  std::error_code ignored;
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  for (std::filesystem::directory_iterator entry(folder, ignored), end; entry != end;
       entry.increment(ignored)) {
    if (entry->is_directory(ignored) && !entry->is_symlink(ignored)) MakeRemovable(entry->path());
  }
}

}  // namespace

ScratchFolder::~ScratchFolder() {
  MakeRemovable(path_);
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path ScratchFolder::NewFolder(const std::string& name) {
  const std::filesystem::path folder = path_ / (std::to_string(++folders_) + "-" + name);
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace testsupport
