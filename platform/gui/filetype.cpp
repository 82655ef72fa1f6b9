#include "platform/gui/filetype.h"

#include <map>

namespace gui {

namespace {
// Never destroyed: types held in the program's globals go after the function statics,
// and their destructors still look their names up here.
std::map<QString, std::weak_ptr<FileType>>& Registry() {
  static auto* registry = new std::map<QString, std::weak_ptr<FileType>>;
  return *registry;
}
}  // namespace

FileType::~FileType() {
  auto it = Registry().find(Name);
  if (it != Registry().end() && it->second.expired()) Registry().erase(it);
}

QString FileType::ToText() {
  auto& entry = Registry()[Name];
  if (entry.expired()) entry = weak_from_this();
  return Name;
}

QStringList FileType::ExtensionList() const {
  QStringList list;
  if (Extensions.trimmed() == "*") return list;
  for (QString ext : Extensions.split(',', Qt::SkipEmptyParts)) {
    ext = ext.trimmed();
    while (ext.startsWith('.')) ext.remove(0, 1);
    if (!ext.isEmpty()) list << ext.toLower();
  }
  return list;
}

bool FileType::Admits(const QString& fileName) const {
  if (Extensions.trimmed() == "*") return true;
  const int dot = fileName.lastIndexOf('.');
  if (dot < 0) return false;
  return ExtensionList().contains(fileName.mid(dot + 1).toLower());
}

QString FileType::DialogFilter() const {
  const QStringList exts = ExtensionList();
  if (exts.isEmpty()) return Name + " (*)";
  QStringList patterns;
  for (const QString& ext : exts) {
    // Any case: *.[mM][oO][vV]
    QString pattern = "*.";
    for (QChar c : ext) {
      pattern += c.isLetter() ? QString("[%1%2]").arg(c.toLower()).arg(c.toUpper()) : QString(c);
    }
    patterns << pattern;
  }
  return Name + " (" + patterns.join(' ') + ")";
}

FileTypeRef NewFileType() { return std::make_shared<FileType>(); }

FileTypeRef FindFileType(const QString& name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : it->second.lock();
}

}  // namespace gui
