#pragma once
// The movie player's decoder for playback runs: frames in presentation order from a
// start time, each converted straight to the size it is shown at.
//
// VideoDecoder converts every frame at full size with the most accurate filters, as the
// faces need; for a small moving picture that costs more than the decoding itself. Here
// one scaling step (bilinear) goes from the decoded frame to the screen's size, with the
// stream's own colour matrix and range, and the display rotation is applied to the small
// result. Stills (positions, steps) still come from VideoDecoder.
//
// Frames come from the folder's one exact-seek decoder (VideoStream), as stills do.
// Used from one thread at a time; FFmpeg runs its own decoding threads.

#include <QImage>
#include <QSize>
#include <filesystem>
#include <functional>
#include <memory>

namespace movie {

class PlaybackDecoder {
 public:
  // Opens the file's best video stream; `rotation` is the display rotation (clockwise
  // degrees, a multiple of 90) that VideoDecoder found. Start gives up (false) as soon
  // as `interrupt` says so. Throws MovieError.
  PlaybackDecoder(const std::filesystem::path& path, int rotation, std::function<bool()> interrupt);
  ~PlaybackDecoder();
  PlaybackDecoder(const PlaybackDecoder&) = delete;
  PlaybackDecoder& operator=(const PlaybackDecoder&) = delete;

  // Makes the current frame the one shown at `seconds`: the last that starts at or
  // before it (within 1 ms), the first for earlier times. False when no frame decodes.
  bool Start(double seconds);
  // Moves to the next frame; false at the end of the stream (the current frame stays).
  bool Next();
  // Lets the decoder's threads and buffers go until the next Start.
  void Release();
  // The current frame's time, seconds from the stream's start.
  double FrameTime() const;
  // The current frame at `size` as displayed (rotation applied), opaque
  // (Format_RGB32); null when it cannot be converted.
  QImage Picture(QSize size);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace movie
