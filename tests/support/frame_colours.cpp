/*
 * Makes movie frames that carry their own frame number, as a solid colour or as binary stripes,
 * through painters the encoder calls once per frame, and reads that number back from a decoded
 * picture at fixed sample points. Each reader matches its painter: SolidFrameIndex inverts
 * FrameColour by searching frames 0..255, StripedFrameIndex samples the centres of the stripes
 * StripedFrames paints, and LongFrameOf inverts LongFrameColour by arithmetic.
 */
#include "tests/support/frame_colours.h"

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace testsupport {

// Each channel is the frame times an odd number plus an offset, taken mod 256; frame 1 gives (60,
// 137, 241).
QColor FrameColour(int frame) {
  // Odd multipliers make each channel a permutation of 0..255, so colours never repeat.
  return QColor((frame * 53 + 7) & 0xFF, (frame * 97 + 40) & 0xFF, (frame * 151 + 90) & 0xFF);
}

// A linear search over the frames FrameColour keeps distinct; colours must match exactly, so a
// pixel off by one level gives -1.
int FrameOfColour(QColor colour) {
  for (int frame = 0; frame < 256; ++frame) {
    if (FrameColour(frame) == colour) return frame;
  }
  return -1;
}

testenc::FramePainter Fill(QColor c) {
  return [c](int, const testenc::RGBAFrame& frame) {
    frame.Fill(0, 0, frame.width, frame.height, static_cast<uint8_t>(c.red()),
               static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue()));
  };
}

// Frame i gets colour firstColour + i; past 255 the colours wrap, since FrameColour keeps only the
// low byte of each product (frame 256 looks like frame 0).
testenc::FramePainter SolidFrames(int firstColour) {
  return [firstColour](int index, const testenc::RGBAFrame& frame) {
    Fill(FrameColour(firstColour + index))(index, frame);
  };
}

// Reads the single centre pixel only, so any drift there from lossy coding makes the result -1.
int SolidFrameIndex(const gui::Picture& picture) {
  return FrameOfColour(PixelAt(picture, picture.Width() / 2, picture.Height() / 2));
}

// Stripe `bit` spans x from bit*width/8 up to (bit+1)*width/8; at width 128 each is 16 pixels, and
// index 5 (00000101) makes only x 80..95 and 112..127 white. Only indices 0..255 fit in the eight
// stripes.
testenc::FramePainter StripedFrames() {
  return [](int index, const testenc::RGBAFrame& frame) {
    for (int bit = 0; bit < 8; ++bit) {
      const uint8_t level = (index >> (7 - bit)) & 1 ? 0xFF : 0x00;
      frame.Fill(bit * frame.width / 8, 0, (bit + 1) * frame.width / 8, frame.height, level, level,
                 level);
    }
  };
}

// Samples x = (2*bit+1)*width/16, the middle of each stripe, and thresholds green at 127 so a
// level off by less than half the range still reads right; bits shift in most significant first.
int StripedFrameIndex(const gui::Picture& picture) {
  int index = 0;
  for (int bit = 0; bit < 8; ++bit) {
    const int x = (2 * bit + 1) * picture.Width() / 16;
    index = (index << 1) | (PixelAt(picture, x, picture.Height() / 2).green() > 127 ? 1 : 0);
  }
  return index;
}

// Green is (frame >> 8) * 40 + 10, which stays within a byte for high bytes 0..6; frame 300 gives
// (44, 50, 200).
QRgb LongFrameColour(int frame) { return qRgb(frame & 0xFF, (frame >> 8) * 40 + 10, 200); }

// Rejects a colour whose blue is not 200 or whose green is not exactly on a step of 40 from 10;
// red is taken as the low byte as it stands.
int LongFrameOf(QRgb color) {
  const int high = (qGreen(color) - 10) / 40;
  if (qBlue(color) != 200 || high * 40 + 10 != qGreen(color)) return -1;
  return high * 256 + qRed(color);
}

// The frame's three base-8 digits go to red, green and blue, each as digit*32+16; frame 9 gives
// (48, 48, 16).
QRgb CoarseFrameColour(int frame) {
  return qRgb((frame % 8) * 32 + 16, ((frame / 8) % 8) * 32 + 16, ((frame / 64) % 8) * 32 + 16);
}

// `pixel` is called once for every pixel of every frame; the alpha of the colour it returns is
// dropped.
testenc::FramePainter PaintPixels(const std::function<QRgb(int, int, int)>& pixel) {
  return [pixel](int index, const testenc::RGBAFrame& frame) {
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        const QRgb c = pixel(index, x, y);
        frame.Set(x, y, static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)),
                  static_cast<uint8_t>(qBlue(c)));
      }
    }
  };
}

QColor PixelAt(const gui::Picture& picture, int x, int y) {
  return QColor::fromRgba(picture.Image().pixel(x, y));
}

int ColourDistance(QColor a, QColor b) {
  return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                   std::abs(a.blue() - b.blue())});
}

// keyframeInterval and bFrames reach the encoder only for H.264, since AddVideo passes them on in
// that case alone.
void WriteStripedMovie(const std::filesystem::path& path, testenc::VideoCodec codec) {
  testenc::VideoSettings video;
  video.codec = codec;
  video.width = 128;
  video.height = 32;
  video.frames = 150;
  video.fpsNum = 25;
  video.keyframeInterval = 50;
  video.bFrames = codec == testenc::VideoCodec::H264 ? 3 : 0;
  testenc::WriteMovie(path, video, StripedFrames());
}

}  // namespace testsupport
