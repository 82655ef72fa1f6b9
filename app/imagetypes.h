#pragma once
// The picture file type of the cross picture's save dialog, registered as "image/png".

#include "platform/gui/filetype.h"

namespace ImageTypes {

extern gui::FileTypeRef pPng;

// Creates and registers "image/png"; called once at start-up.
void _Initialize();

}  // namespace ImageTypes
