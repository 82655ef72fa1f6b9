#pragma once
// The PNG writer: saves a picture as an 8-bit PNG file, safely and fast.

#include "platform/gui/folderitem.h"
#include "platform/gui/picture.h"

namespace PNGu {

// Writes `picture` to `file` as an 8-bit PNG: RGB when every pixel is opaque, RGBA
// (straight, un-premultiplied alpha) when any pixel is not. `gamma` 0.0 writes no gAMA
// chunk; any other value is written as the file gamma (0.45455 for sRGB-like data)
// and must be one a gAMA chunk can hold. The file has no other ancillary chunks.
//
// The file is written under a temporary name in the target's folder and renamed over
// the target only when complete and synced, so an existing file of that name is
// either replaced whole or left untouched. The new file's permissions are those of any
// new file (0666 less the umask).
//
// Returns false, leaving no temporary file behind, when the file or the picture is
// nil, the reference cannot be written (FolderItem::IsValid false), the picture is
// empty, the target is a folder, the folder cannot be written to, or writing fails
// (disk full, I/O error). Compression runs on a pool of one thread per core; the call
// returns when the file is complete.
bool SavePicture(const gui::FolderItemRef& file, const gui::PictureRef& picture, float gamma);

}  // namespace PNGu
