#include "platform/movie/player/movie_player.h"

#include <QFrame>
#include <QVBoxLayout>

#include "platform/movie/player/player_controller.h"
#include "platform/movie/player/player_engine.h"
#include "platform/movie/player/player_screen.h"

namespace movie {

// The control's widget: the screen over the controller bar, inside an optional border.
class MoviePlayer::Panel : public QFrame {
 public:
  Panel() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    screen = new PlayerScreen(this);
    bar = new PlayerController(this);
    column->addWidget(screen, 1);
    column->addWidget(bar);
  }

  PlayerScreen* screen;
  PlayerController* bar;
};

MoviePlayer::MoviePlayer() : gui::Control(new Panel) { ApplyLook(); }

MoviePlayer::~MoviePlayer() {
  // Detach the widgets first (unless the window took them down already), then stop the
  // movie: its threads are joined before anything they call back into goes away.
  if (Widget() != nullptr) {
    ThePanel().screen->SetEngine(nullptr);
    ThePanel().bar->SetEngine(nullptr);
  }
  engine_.reset();
}

MoviePlayer::Panel& MoviePlayer::ThePanel() const { return *static_cast<Panel*>(Widget()); }
PlayerScreen& MoviePlayer::Screen() const { return *ThePanel().screen; }
PlayerController& MoviePlayer::Bar() const { return *ThePanel().bar; }

void MoviePlayer::SetMovie(MovieRef movie) {
  Panel& panel = ThePanel();
  panel.screen->SetEngine(nullptr);
  panel.bar->SetEngine(nullptr);
  // Stops the old movie: its run ends, its threads are joined, its sound stops.
  engine_.reset();
  movie_ = std::move(movie);
  if (!movie_) return;
  engine_ = std::make_unique<PlaybackEngine>(*movie_);
  panel.screen->SetEngine(engine_.get());
  panel.bar->SetEngine(engine_.get());
}

double MoviePlayer::Position() const { return engine_ ? engine_->Position() : 0.0; }

void MoviePlayer::SetPosition(double seconds) {
  if (!engine_) return;
  engine_->SetPosition(seconds);
  ThePanel().bar->Sync();
}

void MoviePlayer::Refresh(bool eraseBackground) {
  if (engine_) {
    engine_->WaitForPicture();
    ThePanel().bar->Sync();
  }
  gui::Control::Refresh(eraseBackground);
}

bool MoviePlayer::ApplyDesignValue(const QString& name, const QVariant& value) {
  if (name == QLatin1String("Border")) {
    border_ = value.toBool();
  } else if (name == QLatin1String("Speaker")) {
    speaker_ = value.toBool();
  } else if (name == QLatin1String("HasStep")) {
    hasStep_ = value.toBool();
  } else if (name == QLatin1String("Controller")) {
    controller_ = value.toInt();
  } else if (name == QLatin1String("PlayerType") || name == QLatin1String("AutoPlay") ||
             name == QLatin1String("Looping") || name == QLatin1String("Palindrome") ||
             name == QLatin1String("AutoResize")) {
    return true;  // kept by the base as given; see the header
  } else {
    return gui::Control::ApplyDesignValue(name, value);
  }
  ApplyLook();
  return true;
}

void MoviePlayer::ApplyLook() {
  Panel& panel = ThePanel();
  panel.setFrameStyle(border_ ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
  panel.setLineWidth(1);
  panel.bar->setVisible(controller_ != 0);
  panel.bar->SetStepButtonsShown(hasStep_);
  panel.bar->SetSpeakerShown(speaker_);
}

}  // namespace movie
