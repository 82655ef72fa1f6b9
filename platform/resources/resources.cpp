#include "platform/resources/resources.h"

#include <QImage>
#include <QString>
#include <mutex>

// The resources live in a static library: nothing refers to their registration code,
// so the linker would drop it unless it is called by name. Q_INIT_RESOURCE must be used
// outside any namespace.
static void RegisterEmbeddedPictures() { Q_INIT_RESOURCE(zen_resources); }

namespace resources {

namespace {

PictureSource& InstalledSource() {
  static PictureSource source;
  return source;
}

}  // namespace

gui::PictureRef EmbeddedPicture(int id) {
  static std::once_flag registered;
  std::call_once(registered, RegisterEmbeddedPictures);
  QImage image(QStringLiteral(":/pictures/%1.png").arg(id));
  if (image.isNull()) return nullptr;
  return std::make_shared<gui::Picture>(std::move(image));
}

gui::PictureRef GetPicture(int id) {
  const PictureSource& source = InstalledSource();
  return source ? source(id) : EmbeddedPicture(id);
}

PictureSource SetPictureSource(PictureSource source) {
  PictureSource previous = std::move(InstalledSource());
  InstalledSource() = std::move(source);
  return previous;
}

}  // namespace resources
