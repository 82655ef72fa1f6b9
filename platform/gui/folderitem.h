#pragma once
// A reference to a file or folder, which need not exist.

#include <QString>
#include <filesystem>
#include <memory>

namespace gui {

class FolderItem;
using FolderItemRef = std::shared_ptr<FolderItem>;  // absent (nil) is an empty pointer

class FolderItem {
 public:
  explicit FolderItem(std::filesystem::path path);

  // The last component of the path, with its extension ("clip.mov").
  QString Name() const { return name_; }
  const std::filesystem::path& NativePath() const { return path_; }

  bool Exists() const;
  bool Directory() const;
  // True when the user the program runs as may write to it (a folder: create files in
  // it), honouring read-only file systems.
  bool IsWriteable() const;

  // The item called `name` inside this folder. A name that is not a single file name
  // ("", ".", "..", or holding "/") gives a reference that names no file and cannot be
  // written; its Name() is still the name given.
  FolderItemRef Child(const QString& name) const;
  // False for a reference made by Child from a name that is not a file name.
  bool IsValid() const { return !path_.empty(); }

 private:
  struct Unusable {};
  FolderItem(Unusable, QString name) : name_(std::move(name)) {}

  std::filesystem::path path_;
  QString name_;
};

// A reference from a path given as text (command line, drop, dialog).
FolderItemRef FolderItemFromPath(const QString& path);

}  // namespace gui
