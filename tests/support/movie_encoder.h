#pragma once
// Writes small movies for tests, benchmarks and the demo: frames painted by a callback
// (or given as pictures), in a container chosen by the file's extension (.mkv, .mov,
// .mp4, .avi, ...), with optional rotation and aspect metadata and an optional sine
// sound track. Also makes damaged files. Failures throw std::runtime_error.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/picture.h"

namespace testenc {

enum class VideoCodec {
  FFV1,     // lossless, RGB: exact colours (.mkv, .avi)
  UtVideo,  // lossless, RGB: exact colours (.mov, .avi, .mkv)
  PNG,      // lossless, RGB, every frame a keyframe (.mov, .avi, .mkv)
  H264,     // libx264, 4:2:0 YUV: realistic (.mp4, .mov, .mkv)
  MPEG2,    // 4:2:0 YUV (.mpg: program stream, .m2v)
  VP9,      // libvpx, 4:2:0 YUV (.webm, .mkv)
  MJPEG,    // full-range 4:2:0 YUV, every frame a keyframe (.avi, .mov, .mkv)
};

enum class AudioCodec { AAC, PCM };

struct VideoSettings {
  int width = 64;
  int height = 48;
  int frames = 6;
  int fpsNum = 6;  // frames per second: fpsNum / fpsDen
  int fpsDen = 1;
  VideoCodec codec = VideoCodec::FFV1;
  // H.264 only: frames from one keyframe to the next (no others: scene cuts are off),
  // B-frames between references, the x264 preset, and the colour tags written and used
  // for the RGB -> YUV conversion.
  int keyframeInterval = 12;
  int bFrames = 0;
  std::string preset = "veryfast";
  bool fullRange = false;
  bool bt709 = true;
  // Clockwise degrees that a player turns the picture to show it (display matrix).
  int rotation = 0;
  // Sample aspect ratio: how much wider than high each stored pixel is shown.
  int sarNum = 1;
  int sarDen = 1;
  // MPEG-2 only: the colour matrix code written into the stream as it is, also one that
  // names no matrix; -1 writes none.
  int matrixCode = -1;
  // The first frame's time, in frame lengths after 0, as in a clip cut from a longer
  // recording. Without sound only.
  int startFrames = 0;
  // .mp4 and .mov: the index at the front of the file, so a file cut short keeps it.
  bool indexFirst = false;
};

struct AudioSettings {
  AudioCodec codec = AudioCodec::PCM;
  int sampleRate = 48000;
  int channels = 2;
  double frequency = 440.0;  // a sine at half of full scale
  double seconds = 1.0;      // audio-only files; beside video it lasts as long as the video
};

// A frame to paint: width x height straight RGBA pixels, rows `stride` bytes apart.
struct RGBAFrame {
  uint8_t* pixels;
  int width;
  int height;
  int stride;

  uint8_t* At(int x, int y) const { return pixels + y * stride + 4 * x; }
  void Set(int x, int y, uint8_t r, uint8_t g, uint8_t b) const {
    uint8_t* p = At(x, y);
    p[0] = r, p[1] = g, p[2] = b, p[3] = 0xFF;
  }
  // Paints the rectangle [x0, x1) x [y0, y1) in one colour.
  void Fill(int x0, int y0, int x1, int y1, uint8_t r, uint8_t g, uint8_t b) const {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) Set(x, y, r, g, b);
  }
};

// Paints frame `index` (0 for the first).
using FramePainter = std::function<void(int index, const RGBAFrame& frame)>;

void WriteMovie(const std::filesystem::path& path, const VideoSettings& video,
                const FramePainter& paint, const std::optional<AudioSettings>& audio = {});
// One frame per picture (each video.width x video.height); video.frames is ignored.
void WriteMovie(const std::filesystem::path& path, const VideoSettings& video,
                const std::vector<gui::PictureRef>& pictures,
                const std::optional<AudioSettings>& audio = {});
// A file with a sound track only.
void WriteAudio(const std::filesystem::path& path, const AudioSettings& audio);

// A hand-made MPEG-2 program stream of one grey picture (76 bytes): `width` x `height`
// coded pixels (up to 16383 each) shown at the display aspect of `aspectCode` (1 square
// pixels, 2 4:3, 3 16:9, 4 2.21:1), which sets its sample aspect ratio. All but the first
// macroblock are missing, as in a damaged or hostile file.
void WriteTinyMpeg2(const std::filesystem::path& path, int width, int height, int aspectCode);

// Damaged files.
void WriteEmpty(const std::filesystem::path& path);
void WriteText(const std::filesystem::path& path, const std::string& text);
// `bytes` pseudo-random bytes, the same for the same seed.
void WriteGarbage(const std::filesystem::path& path, std::size_t bytes, unsigned seed = 1);
// Keeps the first `fraction` (0..1) of the file.
void Truncate(const std::filesystem::path& path, double fraction);
// Overwrites the bytes from `fromFraction` to `toFraction` of the file with garbage,
// keeping the rest (a damaged middle with an intact start).
void Scramble(const std::filesystem::path& path, double fromFraction, double toFraction,
              unsigned seed = 1);

}  // namespace testenc
