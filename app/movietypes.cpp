/*
 * Creates the movie-file and any-file types once at start-up. The accessors return the shared
 * references, which are empty before _Initialize and again after the resets at the end of the
 * program.
 */
#include "app/movietypes.h"

namespace MovieTypes {

gui::FileTypeRef pQuicktimeFile;
gui::FileTypeRef pAnyFile;

void _Initialize() {
  pQuicktimeFile = gui::NewFileType();
  pQuicktimeFile->Name = "quicktime";
  pQuicktimeFile->Extensions = "mov,qt,mpg,mpeg,mp4";
  pQuicktimeFile->MacType = "MooV";
  pQuicktimeFile->MacCreator = "????";
  pQuicktimeFile->ToText();

  pAnyFile = gui::NewFileType();
  pAnyFile->Name = "anything";
  pAnyFile->Extensions = "*";
  pAnyFile->MacType = "????";
  pAnyFile->MacCreator = "????";
  pAnyFile->ToText();
}

gui::FileTypeRef QuicktimeFile() { return pQuicktimeFile; }
gui::FileTypeRef AnyFile() { return pAnyFile; }

}  // namespace MovieTypes
