/*
 * Builds the movie player's control bar and keeps it and a PlaybackEngine in step in both
 * directions. Clicks, drags, keys and the volume slider call into the engine. The engine's
 * PlayingChanged, SoundChanged and FrameChanged signals, and a 50 ms ticker while playing, call
 * the Sync methods, which redraw icons, tooltips, the scrubber and the time label. The scrubber's
 * value is in milliseconds of the movie. A drag pauses the engine on press and plays again on
 * release only if it was playing; resumeAfterScrub_ carries that from ScrubStarted to ScrubEnded.
 * The bar holds a plain engine pointer that only SetEngine replaces.
 */
#include "platform/movie/player/player_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>
#include <cmath>

#include "platform/movie/player/player_engine.h"

namespace movie {

namespace {
// The scrubber counts milliseconds: finer than any frame, and an int holds 24 days.
constexpr double kScrubberUnitsPerSecond = 1000.0;
// How often the bar follows the position while playing; the picture does not wait on it.
constexpr int kTickerMilliseconds = 50;
constexpr QSize kButtonSize(22, 20);

// TabFocus lets the button take focus from the keyboard only, so clicking it leaves focus where it
// was.
QToolButton* NewButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& tip) {
  auto* button = new QToolButton(parent);
  button->setAutoRaise(true);
  button->setFixedSize(kButtonSize);
  button->setIcon(parent->style()->standardIcon(icon));
  button->setToolTip(tip);
  button->setFocusPolicy(Qt::TabFocus);
  return button;
}
}  // namespace

// The position scrubber: a click in the track jumps there (as in every movie player)
// instead of paging, and the thumb can be dragged on from the click.
class PlayerScrubber : public QSlider {
 public:
  explicit PlayerScrubber(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

 protected:
  // The jump happens only for a left press outside the thumb on a non-empty range; with the range
  // 0..0 (no engine, or unknown duration) the press goes straight to QSlider.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && maximum() > minimum()) {
      QStyleOptionSlider option;
      initStyleOption(&option);
      const QRect handle =
          style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
      if (!handle.contains(event->position().toPoint())) {
        const QRect groove =
            style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
        // The thumb's left edge travels over span pixels, and taking half the handle off x centres
        // the thumb on the pointer: groove at 0 and 210 wide, handle 10, range 0..20000, click at
        // 105 gives x 100 of span 200, value 10000.
        const int span = groove.width() - handle.width();
        const int x = event->position().toPoint().x() - groove.x() - handle.width() / 2;
        setSliderPosition(QStyle::sliderValueFromPosition(minimum(), maximum(), x, span));
      }
    }
    // The thumb is now under the pointer, so the press grabs it: sliderPressed follows.
    QSlider::mousePressEvent(event);
  }
};

QString FormatPlayerTime(double seconds) {
  // Rounding to hundredths before splitting lets the carry reach the seconds: 59.996 becomes 6000
  // hundredths and "1:00.00", not "0:59.100"; negative times show as zero.
  const long long hundredths = std::llround(std::max(seconds, 0.0) * 100.0);
  const long long totalSeconds = hundredths / 100;
  const QString fraction = QStringLiteral("%1").arg(hundredths % 100, 2, 10, QLatin1Char('0'));
  const QString secs = QStringLiteral("%1").arg(totalSeconds % 60, 2, 10, QLatin1Char('0'));
  // From one hour on, minutes are padded to two digits: 3725.5 s gives 372550 hundredths and
  // "1:02:05.50", while 65 s gives "1:05.00" with unpadded minutes.
  if (totalSeconds >= 3600) {
    const QString mins = QStringLiteral("%1").arg(totalSeconds / 60 % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3.%4").arg(totalSeconds / 3600).arg(mins, secs, fraction);
  }
  return QStringLiteral("%1:%2.%3").arg(totalSeconds / 60).arg(secs, fraction);
}

PlayerController::PlayerController(QWidget* parent) : QWidget(parent) {
  play_ = NewButton(this, QStyle::SP_MediaPlay, tr("Play"));
  stepBack_ = NewButton(this, QStyle::SP_MediaSkipBackward, tr("Step Back"));
  stepForward_ = NewButton(this, QStyle::SP_MediaSkipForward, tr("Step Forward"));
  scrubber_ = new PlayerScrubber(this);
  scrubber_->setFocusPolicy(Qt::TabFocus);
  time_ = new QLabel(FormatPlayerTime(0), this);
  time_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The label keeps at least the width of a two-digit-minute time, so the row does not move as the
  // digits change.
  time_->setMinimumWidth(time_->fontMetrics().horizontalAdvance(QStringLiteral("00:00.00")) + 4);

  speaker_ = NewButton(this, QStyle::SP_MediaVolume, QString());
  speaker_->setFixedSize(kButtonSize + QSize(12, 0));  // room for the menu arrow
  // The button's body emits clicked (the mute toggle below), while its arrow part opens the volume
  // menu.
  speaker_->setPopupMode(QToolButton::MenuButtonPopup);
  auto* volumeMenu = new QMenu(speaker_);
  volume_ = new QSlider(Qt::Vertical);
  volume_->setRange(0, 100);
  // The slider's 0..100 maps to the engine's 0..1 by dividing by 100; its value outlives engines
  // and is handed to each new one in SetEngine.
  volume_->setValue(100);
  volume_->setFixedHeight(100);
  volume_->setToolTip(tr("Volume"));
  auto* volumeAction = new QWidgetAction(volumeMenu);
  volumeAction->setDefaultWidget(volume_);  // the action owns the slider
  volumeMenu->addAction(volumeAction);
  speaker_->setMenu(volumeMenu);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(2);
  row->addWidget(play_);
  row->addWidget(stepBack_);
  row->addWidget(stepForward_);
  row->addWidget(scrubber_, 1);
  row->addWidget(time_);
  row->addWidget(speaker_);

  ticker_ = new QTimer(this);
  ticker_->setInterval(kTickerMilliseconds);
  connect(ticker_, &QTimer::timeout, this, &PlayerController::SyncPosition);

  connect(play_, &QToolButton::clicked, this, &PlayerController::PlayOrPause);
  connect(stepBack_, &QToolButton::clicked, this, [this] {
    if (engine_) engine_->Step(-1);
  });
  connect(stepForward_, &QToolButton::clicked, this, [this] {
    if (engine_) engine_->Step(+1);
  });
  connect(scrubber_, &QSlider::sliderPressed, this, &PlayerController::ScrubStarted);
  connect(scrubber_, &QSlider::sliderMoved, this, &PlayerController::ScrubTo);
  connect(scrubber_, &QSlider::sliderReleased, this, &PlayerController::ScrubEnded);
  // Keys and wheel move the scrubber without a drag; the slider's position is already
  // the new one when the action is reported.
  connect(scrubber_, &QSlider::actionTriggered, this, [this](int action) {
    // Drags reach ScrubTo through sliderMoved, so SliderMove and actions while the thumb is held
    // are left out here to seek only once per change.
    if (action != QAbstractSlider::SliderMove && !scrubber_->isSliderDown()) {
      ScrubTo(scrubber_->sliderPosition());
    }
  });
  connect(speaker_, &QToolButton::clicked, this, [this] {
    if (!engine_) return;
    engine_->SetMuted(!engine_->Muted());
    SyncSound();
  });
  connect(volume_, &QSlider::valueChanged, this, [this](int value) {
    if (!engine_) return;
    engine_->SetVolume(value / 100.0);
    // Any change of the slider also unmutes, and SyncSound then redraws the speaker icon and
    // tooltip.
    engine_->SetMuted(false);  // reaching for the volume means wanting to hear it
    SyncSound();
  });

  // Starts in the no-movie state: parts disabled, the scrubber's range empty, the play icon and an
  // empty speaker tooltip.
  SetEngine(nullptr);
}

QSlider* PlayerController::Scrubber() const { return scrubber_; }

void PlayerController::SetEngine(PlaybackEngine* engine) {
  // Only the old engine's signals to this bar go; the bar's own button and slider connections
  // stay.
  if (engine_) disconnect(engine_, nullptr, this, nullptr);
  engine_ = engine;
  // A drag begun on the old engine must not make the new one play on release.
  resumeAfterScrub_ = false;
  for (QWidget* part : {static_cast<QWidget*>(play_), static_cast<QWidget*>(stepBack_),
                        static_cast<QWidget*>(stepForward_), static_cast<QWidget*>(scrubber_)}) {
    part->setEnabled(engine_ != nullptr);
  }
  if (engine_) {
    // These override the blanket enabling above, so they must come after it: stepping needs a
    // picture, scrubbing a known duration.
    const bool stepping = engine_->HasPicture();
    stepBack_->setEnabled(stepping);
    stepForward_->setEnabled(stepping);
    scrubber_->setEnabled(engine_->Duration() > 0);
    // A 12.5 s movie gives the range 0..12500.
    scrubber_->setRange(
        0, static_cast<int>(std::lround(engine_->Duration() * kScrubberUnitsPerSecond)));
    // The volume is the user's, kept from movie to movie.
    engine_->SetVolume(volume_->value() / 100.0);
    connect(engine_, &PlaybackEngine::PlayingChanged, this, &PlayerController::SyncPlaying);
    connect(engine_, &PlaybackEngine::SoundChanged, this, &PlayerController::SyncSound);
    // Frames of steps and of positions set by the program; while playing the ticker
    // follows instead.
    connect(engine_, &PlaybackEngine::FrameChanged, this, [this] {
      // FrameChanged comes from the engine's threads and arrives queued, so Playing() is read when
      // the event runs on the GUI thread.
      if (engine_ && !engine_->Playing()) SyncPosition();
    });
  } else {
    // An empty range pins the thumb at 0 and turns off the click jump.
    scrubber_->setRange(0, 0);
  }
  Sync();
}

void PlayerController::Sync() {
  SyncPlaying();
  SyncSound();
}

void PlayerController::SetStepButtonsShown(bool shown) {
  stepBack_->setVisible(shown);
  stepForward_->setVisible(shown);
}

void PlayerController::SetSpeakerShown(bool shown) { speaker_->setVisible(shown); }

void PlayerController::SyncPlaying() {
  // The ticker runs only while playing; the SyncPosition at the end shows the exact position a
  // pause or the end stopped at.
  const bool playing = engine_ && engine_->Playing();
  play_->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
  play_->setToolTip(playing ? tr("Pause") : tr("Play"));
  if (playing) {
    ticker_->start();
  } else {
    ticker_->stop();
  }
  SyncPosition();
}

void PlayerController::SyncPosition() {
  const double position = engine_ ? engine_->Position() : 0.0;
  // While the thumb is held the engine is not written back into it, so it stays under the pointer;
  // the label still follows.
  if (!scrubber_->isSliderDown()) {
    // Blocking keeps this program update from reaching any handler of the slider's signals as if
    // the user had moved it.
    const QSignalBlocker quiet(scrubber_);
    scrubber_->setValue(static_cast<int>(std::lround(position * kScrubberUnitsPerSecond)));
  }
  time_->setText(FormatPlayerTime(position));
}

void PlayerController::SyncSound() {
  const SoundState state = engine_ ? engine_->Sound() : SoundState::NoTrack;
  const bool muted = engine_ && engine_->Muted();
  // The speaker is enabled only for Audible sound; NoTrack and NoDevice show the muted icon with
  // their reason as tooltip.
  const bool audible = engine_ && state == SoundState::Audible;
  speaker_->setEnabled(audible);
  speaker_->setIcon(style()->standardIcon(audible && !muted ? QStyle::SP_MediaVolume
                                                            : QStyle::SP_MediaVolumeMuted));
  if (!engine_) {
    speaker_->setToolTip(QString());
  } else if (state == SoundState::NoTrack) {
    speaker_->setToolTip(tr("This movie has no sound"));
  } else if (state == SoundState::NoDevice) {
    speaker_->setToolTip(tr("No audio device: the movie plays silently"));
  } else {
    speaker_->setToolTip(muted ? tr("Unmute") : tr("Mute"));
  }
}

void PlayerController::PlayOrPause() {
  if (!engine_) return;
  if (engine_->Playing()) {
    // The icon and ticker change later, through PlayingChanged.
    engine_->Pause();
  } else {
    engine_->Play();
  }
}

void PlayerController::ScrubStarted() {
  if (!engine_) return;
  // The picture follows the thumb while it is held; playing goes on after the release.
  resumeAfterScrub_ = engine_->Playing();
  // Paused, each SetPosition of the drag only asks for a still, instead of stopping and restarting
  // a run on every move.
  engine_->Pause();
}

void PlayerController::ScrubTo(int milliseconds) {
  if (!engine_) return;
  engine_->SetPosition(milliseconds / kScrubberUnitsPerSecond);
  // Shows the engine's clamped position rather than the raw slider value.
  time_->setText(FormatPlayerTime(engine_->Position()));
}

void PlayerController::ScrubEnded() {
  if (!engine_) return;
  // A click that only jumps the thumb emits no sliderMoved (the thumb was not yet down), so this
  // final seek is what moves the engine for it.
  ScrubTo(scrubber_->sliderPosition());
  if (resumeAfterScrub_) engine_->Play();
  resumeAfterScrub_ = false;
}

}  // namespace movie
