#pragma once
// Movies whose frames say which frame they are, and a private folder to keep them in.

#include <QColor>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/gui/picture.h"
#include "tests/support/movie_encoder.h"

namespace movietest {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Frame-numbered solid colours: a distinct colour for each frame 0..255.
QColor FrameColour(int frame);
// Paints every pixel of a frame in its FrameColour.
testenc::FramePainter SolidFrames();
// The frame whose FrameColour the picture's centre shows exactly; -1 when none does.
int SolidFrameIndex(const gui::Picture& picture);

// Frame-numbered stripes for lossy codecs: the frame number in binary, eight vertical
// stripes, most significant bit left, white for 1 and black for 0.
testenc::FramePainter StripedFrames();
// The number the stripes of the picture show (read at each stripe's centre).
int StripedFrameIndex(const gui::Picture& picture);

// Paints every pixel of every frame in one colour.
testenc::FramePainter Fill(QColor colour);

QColor PixelAt(const gui::Picture& picture, int x, int y);
// Largest difference of the three channels.
int ColourDistance(QColor a, QColor b);

}  // namespace movietest
