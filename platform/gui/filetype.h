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
  // What a file dialog shows for the type: a readable label with the plain extensions,
  // "Movies (*.mov *.qt *.mpg *.mpeg *.mp4)", "PNG image (*.png)" or "All files (*)".
  // The label is the MIME comment of a type named by its MIME type, else the common kind
  // of its extensions' MIME types (Movies, Images, Sounds), else the Name.
  QString DialogLabel() const;
  // A file dialog's name filter: DialogLabel, then the patterns that match, in any case
  // ("*.[mM][oO][vV] ..."). Meant for a dialog that hides the filters' details: Qt's own
  // dialog then shows DialogLabel; a desktop chooser shows the text before the first "("
  // (GTK) or DialogLabel (portal), and matches by the case-blind patterns either way.
  QString DialogFilter() const;
};

FileTypeRef NewFileType();
// The registered type of that name, or nil.
FileTypeRef FindFileType(const QString& name);

}  // namespace gui
