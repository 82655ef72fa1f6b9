#pragma once
// The application's picture resources, by id: 168 the about picture, 169 its mask.
// They are embedded in the executable; their content is the program's own.

#include <functional>

#include "platform/gui/picture.h"

namespace resources {

// The picture resource `id` as a new picture (32-bit, opaque where the stored picture
// is), or nil when the application holds no picture of that id. Reads it anew on every
// call: callers that want one copy keep it.
gui::PictureRef GetPicture(int id);

// Where GetPicture reads from. Tests replace it to count reads or to take resources
// away; nil restores the embedded resources. Returns the source it replaces (nil when
// that was the embedded one).
using PictureSource = std::function<gui::PictureRef(int id)>;
PictureSource SetPictureSource(PictureSource source);

// The embedded resources themselves, whatever source is installed.
gui::PictureRef EmbeddedPicture(int id);

}  // namespace resources
