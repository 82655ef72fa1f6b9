/*
 * Holds the PNG file type, which _Initialize creates and fills once at start-up.
 */
#include "app/imagetypes.h"

namespace ImageTypes {

gui::FileTypeRef pPng;

void _Initialize() {
  pPng = gui::NewFileType();
  pPng->Name = "image/png";
  pPng->Extensions = ".png";
  pPng->MacType = "PNGf";
  pPng->MacCreator = "ogle";
  pPng->ToText();
}

}  // namespace ImageTypes
