// The about box's two picture items, loaded once from the application's resources.

#include "dialogs/wndabout.h"
#include "platform/resources/resources.h"

namespace {

constexpr int kAboutBoxId = 168;
constexpr int kAboutBoxMaskId = 169;

// Held until the end of the program. An item whose resource is missing stays empty, so
// the next use asks the resources again.
gui::PictureRef& AboutBoxPicture() {
  static gui::PictureRef picture;
  return picture;
}
gui::PictureRef& AboutBoxMaskPicture() {
  static gui::PictureRef picture;
  return picture;
}

const gui::PictureRef& Loaded(gui::PictureRef& item, int id) {
  if (!item) item = resources::GetPicture(id);
  return item;
}

}  // namespace

gui::PictureRef AboutBox() { return Loaded(AboutBoxPicture(), kAboutBoxId); }

gui::PictureRef AboutBox_mask() { return Loaded(AboutBoxMaskPicture(), kAboutBoxMaskId); }

void ReleaseAboutBoxPictures() {
  AboutBoxPicture().reset();
  AboutBoxMaskPicture().reset();
}
