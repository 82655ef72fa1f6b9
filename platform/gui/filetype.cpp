/*
 * Keeps a name registry of FileType objects through weak pointers and derives dialog labels and
 * filters from each type's comma-separated Extensions. A type enters the registry when ToText is
 * called and leaves when it is destroyed while its entry has expired. FindFileType locks the
 * entry, so it finds only live types. A "*" Extensions admits every file.
 */
#include "platform/gui/filetype.h"

#include <QMimeDatabase>
#include <QObject>
#include <map>

namespace gui {

namespace {
// Never destroyed: types held in the program's globals go after the function statics,
// and their destructors still look their names up here.
std::map<QString, std::weak_ptr<FileType>>& Registry() {
  // Allocated once and never freed, so it outlives every static FileType.
  static auto* registry = new std::map<QString, std::weak_ptr<FileType>>;
  return *registry;
}
// The name a person reads for a type named `name` admitting `exts` (at least one).
QString ReadableName(const QString& name, const QStringList& exts) {
  const QMimeDatabase mimes;
  const QMimeType named = mimes.mimeTypeForName(name);
  // A type named after a known MIME type uses that type's description.
  if (named.isValid() && !named.comment().isEmpty()) return named.comment();
  QString kind;
  for (const QString& ext : exts) {
    const QString media =
        mimes.mimeTypeForFile(QLatin1String("file.") + ext, QMimeDatabase::MatchExtension)
            .name()
            .section(QLatin1Char('/'), 0, 0);
    // Extensions of mixed top-level media (image and audio) fall back to the type's own name. So
    // does an unknown extension, whose media is not one of the three below.
    if (!kind.isEmpty() && media != kind) return name;
    kind = media;
  }
  if (kind == QLatin1String("video")) return QObject::tr("Movies");
  if (kind == QLatin1String("image")) return QObject::tr("Images");
  if (kind == QLatin1String("audio")) return QObject::tr("Sounds");
  return name;
}

}  // namespace

FileType::~FileType() {
  auto it = Registry().find(Name);
  // Erased only when expired, so a live type registered under the same name keeps its entry.
  if (it != Registry().end() && it->second.expired()) Registry().erase(it);
}

QString FileType::ToText() {
  auto& entry = Registry()[Name];
  // The first live type to call ToText keeps the name; a later type with the same name does not
  // replace it.
  if (entry.expired()) entry = weak_from_this();
  return Name;
}

QStringList FileType::ExtensionList() const {
  QStringList list;
  if (Extensions.trimmed() == "*") return list;
  // " .MOV, ,mp4" gives ["mov", "mp4"]: parts are trimmed, leading dots dropped and letters
  // lowercased.
  for (QString ext : Extensions.split(',', Qt::SkipEmptyParts)) {
    ext = ext.trimmed();
    while (ext.startsWith('.')) ext.remove(0, 1);
    if (!ext.isEmpty()) list << ext.toLower();
  }
  return list;
}

bool FileType::Admits(const QString& fileName) const {
  if (Extensions.trimmed() == "*") return true;
  // Only the part after the last dot counts: "a.tar.GZ" checks "gz", and a name without a dot is
  // refused.
  const int dot = fileName.lastIndexOf('.');
  if (dot < 0) return false;
  return ExtensionList().contains(fileName.mid(dot + 1).toLower());
}

QString FileType::DialogLabel() const {
  const QStringList exts = ExtensionList();
  // A "*" type, or one with no extensions, gets the all-files label.
  if (exts.isEmpty()) return QObject::tr("All files") + QLatin1String(" (*)");
  QStringList plain;
  for (const QString& ext : exts) plain << QLatin1String("*.") + ext;
  return ReadableName(Name, exts) + QLatin1String(" (") + plain.join(QLatin1Char(' ')) +
         QLatin1Char(')');
}

QString FileType::DialogFilter() const {
  const QStringList exts = ExtensionList();
  QStringList patterns;
  for (const QString& ext : exts) {
    // Any case: *.[mM][oO][vV]
    QString pattern = QStringLiteral("*.");
    for (QChar c : ext) {
      // Digits and other non-letters stay literal: "mp4" gives "*.[mM][pP]4".
      pattern += c.isLetter() ? QString("[%1%2]").arg(c.toLower()).arg(c.toUpper()) : QString(c);
    }
    patterns << pattern;
  }
  // No extensions matches any file.
  if (patterns.isEmpty()) patterns << QStringLiteral("*");
  return DialogLabel() + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

FileTypeRef NewFileType() { return std::make_shared<FileType>(); }

FileTypeRef FindFileType(const QString& name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : it->second.lock();
}

}  // namespace gui
