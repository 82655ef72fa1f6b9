#pragma once
// Frames that say which frame they are, for movies the tests write with the encoder, and
// the readers that tell the frame back from a picture.

#include <QColor>
#include <QRgb>
#include <filesystem>
#include <functional>

#include "platform/gui/picture.h"
#include "tests/support/movie_encoder.h"

namespace testsupport {

// Frame-numbered solid colours: a distinct colour for each frame 0..255, every channel
// different from the next frame's.
QColor FrameColour(int frame);
// The frame whose FrameColour `colour` is exactly; -1 when none is.
int FrameOfColour(QColor colour);
// Paints every pixel of frame i in FrameColour(firstColour + i).
testenc::FramePainter SolidFrames(int firstColour = 0);
// The frame whose FrameColour the picture's centre shows exactly; -1 when none does.
int SolidFrameIndex(const gui::Picture& picture);

// Frame-numbered stripes for lossy codecs: the frame number in binary, eight vertical
// stripes, most significant bit left, white for 1 and black for 0.
testenc::FramePainter StripedFrames();
// The number the stripes of the picture show (read at each stripe's centre).
int StripedFrameIndex(const gui::Picture& picture);
// Writes 150 striped frames of 128 x 32 at 25 per second, a keyframe every 50 where the
// codec has a choice, B-frames where it is H.264: six seconds whose seeks land between
// keyframes.
void WriteStripedMovie(const std::filesystem::path& path, testenc::VideoCodec codec);

// Frame-numbered solid colours for long movies: a distinct colour for each frame
// 0..1791 (the low byte in red, the high one in green steps of 40).
QRgb LongFrameColour(int frame);
// The frame that LongFrameColour gave `color`; -1 for none.
int LongFrameOf(QRgb color);
// Colours for lossy codecs: eight levels a channel, 32 apart, so frame n survives coding
// within a few levels; they repeat every 512 frames.
QRgb CoarseFrameColour(int frame);

// Paints every pixel of every frame in one colour.
testenc::FramePainter Fill(QColor colour);
// Paints pixel (x, y) of frame i in pixel(i, x, y) (opaque).
testenc::FramePainter PaintPixels(const std::function<QRgb(int frame, int x, int y)>& pixel);

// The picture's pixel at (x, y), as QImage::pixel gives it.
QColor PixelAt(const gui::Picture& picture, int x, int y);
// Largest difference of the red, green and blue channels.
int ColourDistance(QColor a, QColor b);

}  // namespace testsupport
