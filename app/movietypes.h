#pragma once
// The movie file types: movie files for the open dialog's default filter, and any file
// (the Alt-key filter and the main window's drops).

#include "platform/gui/filetype.h"

namespace MovieTypes {

extern gui::FileTypeRef pQuicktimeFile;
extern gui::FileTypeRef pAnyFile;

// Creates and registers "quicktime" and "anything"; called once at start-up.
void _Initialize();

gui::FileTypeRef QuicktimeFile();
gui::FileTypeRef AnyFile();

}  // namespace MovieTypes
