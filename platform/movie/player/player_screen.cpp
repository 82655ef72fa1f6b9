#include "platform/movie/player/player_screen.h"

#include <QPainter>

#include "platform/movie/player/player_engine.h"

namespace movie {

PlayerScreen::PlayerScreen(QWidget* parent) : QWidget(parent) {
  // Every pixel is painted, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlayerScreen::SetEngine(PlaybackEngine* engine) {
  engine_ = engine;
  lastPainted_ = nullptr;
  if (engine_) {
    // Queued from the engine's threads; update() folds frames that arrive faster than
    // the screen is painted into one paint.
    connect(engine_, &PlaybackEngine::FrameChanged, this, qOverload<>(&QWidget::update));
    engine_->SetScreenSize(size());
  }
  update();
}

void PlayerScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (engine_) engine_->SetScreenSize(size());
}

void PlayerScreen::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const PlayerFramePtr frame = engine_ ? engine_->CurrentFrame() : nullptr;
  if (!frame || frame->image.isNull()) {
    painter.fillRect(rect(), Qt::black);
    return;
  }
  // The bars follow the movie's own aspect; the frame is already that size unless the
  // screen was resized since it was decoded.
  const QRect picture = LetterboxRect(engine_->FrameSize(), rect());
  const QRegion bars = QRegion(rect()).subtracted(picture);
  for (const QRect& bar : bars) painter.fillRect(bar, Qt::black);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, frame->image.size() != picture.size());
  painter.drawImage(picture, frame->image);
  if (frame != lastPainted_) {
    lastPainted_ = frame;
    ++framesPainted_;
  }
}

}  // namespace movie
