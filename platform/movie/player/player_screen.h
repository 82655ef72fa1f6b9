#pragma once
// The movie player's screen: paints the engine's current frame, aspect kept and centred,
// with black bars on the sides it does not fill. Painting is all it does; the frames
// arrive already scaled to its size.

#include <QWidget>
#include <cstdint>

#include "platform/movie/player/player_frames.h"

namespace movie {

class PlaybackEngine;

class PlayerScreen : public QWidget {
 public:
  explicit PlayerScreen(QWidget* parent = nullptr);

  // The engine whose frames it shows; nil shows black.
  void SetEngine(PlaybackEngine* engine);
  // Distinct frames painted so far (a frame painted twice counts once).
  uint64_t FramesPainted() const { return framesPainted_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  PlaybackEngine* engine_ = nullptr;
  PlayerFramePtr lastPainted_;
  uint64_t framesPainted_ = 0;
};

}  // namespace movie
