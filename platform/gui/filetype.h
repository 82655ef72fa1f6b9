#pragma once
// File types: four texts by which dialogs and drops recognise files. Converting a type
// to text registers it under its Name; a registration lasts while the type lives.

#include <QString>
#include <QStringList>
#include <memory>

namespace gui {

class FileType;
using FileTypeRef = std::shared_ptr<FileType>;

class FileType : public std::enable_shared_from_this<FileType> {
 public:
  QString Name;
  QString Extensions;  // "mov,qt,mp4", ".png" or "*" (any)
  QString MacType;
  QString MacCreator;

  ~FileType();

  // The framework's text conversion: registers the type (once) and yields its Name.
  QString ToText();

  // True when a file of this name is of this type: "*" admits every file, otherwise the
  // extension must be one of Extensions (compared without case, leading dots ignored).
  bool Admits(const QString& fileName) const;
  // The extensions without dots, lower case; empty for "*".
  QStringList ExtensionList() const;
  // A name filter for a file dialog: "quicktime (*.mov *.qt ...)" or "anything (*)".
  QString DialogFilter() const;
};

FileTypeRef NewFileType();
// The registered type of that name, or nil.
FileTypeRef FindFileType(const QString& name);

}  // namespace gui
