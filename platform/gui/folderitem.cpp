/*
 * Implements a file reference that is usable only while its path is non-empty. Child gives an
 * unusable one, with an empty path, for a name that is not a single file name. Exists, Directory
 * and IsWriteable then answer false. The filesystem queries pass an error_code, so a failing query
 * yields false instead of throwing.
 */
#include "platform/gui/folderitem.h"

#include <unistd.h>

namespace gui {

FolderItem::FolderItem(std::filesystem::path path)
    : path_(std::move(path)), name_(QString::fromStdString(path_.filename().string())) {
  // A path ending in a separator ("/movies/") has an empty filename, so the name comes from the
  // last real component ("movies").
  if (name_.isEmpty()) name_ = QString::fromStdString(path_.parent_path().filename().string());
}

bool FolderItem::Exists() const {
  std::error_code error;
  return IsValid() && std::filesystem::exists(path_, error);
}

bool FolderItem::Directory() const {
  std::error_code error;
  return IsValid() && std::filesystem::is_directory(path_, error);
}

bool FolderItem::IsWriteable() const {
  if (!IsValid()) return false;
  // access() answers for the real user and reports EROFS even to root.
  const int mode = Directory() ? (W_OK | X_OK) : W_OK;
  return ::access(path_.c_str(), mode) == 0;
}

FolderItemRef FolderItem::Child(const QString& name) const {
  const bool singleName = !name.isEmpty() && name != "." && name != ".." && !name.contains('/') &&
                          !name.contains(QChar(0));
  if (!IsValid() || !singleName) {
    return FolderItemRef(new FolderItem(Unusable{}, name));
  }
  return std::make_shared<FolderItem>(path_ / name.toStdString());
}

FolderItemRef FolderItemFromPath(const QString& path) {
  return std::make_shared<FolderItem>(std::filesystem::path(path.toStdString()));
}

}  // namespace gui
