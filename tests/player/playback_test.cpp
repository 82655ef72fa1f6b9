// Playing and stepping, as the user does it with the controller bar: steps move one
// frame, play runs once to the end and stops there, hiding pauses nothing, and a new
// movie stops the one playing.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSlider>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

#include "platform/movie/player/player_controller.h"
#include "platform/movie/player/player_engine.h"
#include "platform/movie/player/player_screen.h"
#include "tests/player/player_fixture.h"

namespace playertest {
namespace {

class PlayerPlayback : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new ScratchFolder("zenithor-player-test");
    // 1 s: twelve frames at 12 per second. 2 s, and sound, for the one replaced while
    // it plays; its frames count from 100.
    second_ = new std::filesystem::path(WriteNumberedMovie(*dir_, "second.mkv", 12, 12, false));
    long_ = new std::filesystem::path(WriteNumberedMovie(*dir_, "long.mkv", 24, 12, true, 100));
  }
  static void TearDownTestSuite() {
    delete second_;
    delete long_;
    delete dir_;
  }
  movie::MoviePlayer& player() { return window_.Player(); }
  void Click(QToolButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  bool Playing() { return player().Engine()->Playing(); }

  static ScratchFolder* dir_;
  static std::filesystem::path* second_;
  static std::filesystem::path* long_;
  PlayerWindow window_;
};
ScratchFolder* PlayerPlayback::dir_ = nullptr;
std::filesystem::path* PlayerPlayback::second_ = nullptr;
std::filesystem::path* PlayerPlayback::long_ = nullptr;

TEST_F(PlayerPlayback, StepButtonsMoveExactlyOneFrame) {
  player().SetMovie(OpenMovie(*second_));
  player().SetPosition(5.0 / 12 + 0.03);  // inside frame 5
  player().Refresh(true);
  ASSERT_EQ(ShownFrame(player()), 5);

  struct Step {
    QToolButton* button;
    int clicks;  // clicked in a row, without waiting in between
    int frame;   // the frame shown afterwards
  };
  movie::PlayerController& bar = player().Bar();
  const Step steps[] = {
      {bar.StepForwardButton(), 1, 6},   {bar.StepBackButton(), 1, 5},
      {bar.StepBackButton(), 2, 3},      {bar.StepForwardButton(), 3, 6},
      {bar.StepBackButton(), 9, 0},  // stops at the first frame
      {bar.StepBackButton(), 1, 0},      {bar.StepForwardButton(), 1, 1},
      {bar.StepForwardButton(), 12, 11},  // stops at the last frame
      {bar.StepForwardButton(), 1, 11},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.frame);
    for (int i = 0; i < step.clicks; ++i) Click(step.button);
    player().Refresh(true);
    EXPECT_EQ(ShownFrame(player()), step.frame);
    // A step lands on the frame's start (Matroska keeps times in milliseconds).
    EXPECT_NEAR(player().Position(), step.frame / 12.0, 0.0005);
    EXPECT_FALSE(Playing());
  }
}

TEST_F(PlayerPlayback, PlaysOnceToTheEndAndStopsThere) {
  player().SetMovie(OpenMovie(*second_));
  player().Refresh(true);
  QElapsedTimer took;
  took.start();
  Click(player().Bar().PlayButton());
  EXPECT_TRUE(Playing());
  EXPECT_EQ(player().Bar().PlayButton()->toolTip(), "Pause");
  // While it plays, the picture is the frame of the moment, in its own colours.
  ASSERT_TRUE(WaitFor([&] { return player().Position() > 0.4; }, 10));
  const double before = player().Position();
  const int playingFrame = ShownFrame(player());
  const double after = player().Position();
  // The frame of a time between the two readings; a busy machine may show the one
  // before a little late.
  EXPECT_GE(playingFrame, static_cast<int>(before * 12) - 2) << "at " << before;
  EXPECT_LE(playingFrame, static_cast<int>(after * 12)) << "at " << after;
  ASSERT_TRUE(WaitFor([&] { return !Playing(); }, 10));
  // In time with the movie: never faster than its second.
  EXPECT_GE(took.elapsed(), 950);
  EXPECT_DOUBLE_EQ(player().Position(), 1.0);
  player().Refresh(true);
  EXPECT_EQ(ShownFrame(player()), 11);
  EXPECT_EQ(player().Bar().PlayButton()->toolTip(), "Play");
  // Every frame came due once: shown, or passed over when late.
  const movie::PlaybackStats stats = player().Engine()->Stats();
  EXPECT_EQ(stats.presented + stats.dropped, 12u);
  EXPECT_GE(stats.presented, 10u);

  // Once: it stays at the end.
  QTest::qWait(400);
  EXPECT_FALSE(Playing());
  EXPECT_DOUBLE_EQ(player().Position(), 1.0);
  EXPECT_EQ(ShownFrame(player()), 11);

  // Play at the end starts again from the start.
  Click(player().Bar().PlayButton());
  EXPECT_TRUE(Playing());
  EXPECT_LT(player().Position(), 0.5);
  Click(player().Bar().PlayButton());
  EXPECT_FALSE(Playing());
}

TEST_F(PlayerPlayback, PauseHoldsTheFrameOfTheTimeReached) {
  player().SetMovie(OpenMovie(*long_));
  Click(player().Bar().PlayButton());
  ASSERT_TRUE(WaitFor([&] { return player().Position() > 0.5; }, 10));
  Click(player().Bar().PlayButton());
  ASSERT_FALSE(Playing());
  const double reached = player().Position();
  EXPECT_GT(reached, 0.5);
  EXPECT_LT(reached, 2.0);
  player().Refresh(true);
  EXPECT_EQ(ShownFrame(player()), 100 + static_cast<int>(reached * 12 + 1e-9));
  QTest::qWait(200);
  EXPECT_DOUBLE_EQ(player().Position(), reached);
}

TEST_F(PlayerPlayback, HidingPausesNothingAndShowingShowsTheFrameOfTheMoment) {
  player().SetMovie(OpenMovie(*long_));
  Click(player().Bar().PlayButton());
  ASSERT_TRUE(WaitFor([&] { return player().Position() > 0.2; }, 10));
  player().SetVisible(false);
  const double hiddenAt = player().Position();
  QTest::qWait(500);
  EXPECT_TRUE(Playing());
  EXPECT_GT(player().Position(), hiddenAt + 0.3) << "the movie went on while hidden";
  player().SetVisible(true);
  Click(player().Bar().PlayButton());  // pause, to compare picture and time
  player().Refresh(true);
  EXPECT_EQ(ShownFrame(player()), 100 + static_cast<int>(player().Position() * 12 + 1e-9));
}

TEST_F(PlayerPlayback, PlayingTurnsTheFrameAsTheMovieSays) {
  // Stored 64 x 48, red left and blue right, shown turned a quarter clockwise: 48 x 64,
  // red at the top. H.264, so colours are near, not exact.
  testenc::VideoSettings video;
  video.frames = 24;
  video.fpsNum = 12;
  video.codec = testenc::VideoCodec::H264;
  video.rotation = 90;
  const auto path = *dir_ / "turned.mp4";
  testenc::WriteMovie(path, video, [](int, const testenc::RGBAFrame& frame) {
    frame.Fill(0, 0, frame.width / 2, frame.height, 200, 30, 30);
    frame.Fill(frame.width / 2, 0, frame.width, frame.height, 30, 30, 200);
  });
  player().SetMovie(OpenMovie(path));
  EXPECT_EQ(player().Engine()->FrameSize(), QSize(48, 64));

  auto expectRedOverBlue = [&](const char* when) {
    SCOPED_TRACE(when);
    const QImage shot = player().Screen().grab().toImage();
    const int height = shot.height();
    const QColor top = shot.pixelColor(shot.width() / 2, height / 4);
    const QColor bottom = shot.pixelColor(shot.width() / 2, height * 3 / 4);
    EXPECT_GT(top.red(), 170);
    EXPECT_LT(top.blue(), 60);
    EXPECT_GT(bottom.blue(), 170);
    EXPECT_LT(bottom.red(), 60);
    // Portrait: the sides of the screen are bars.
    EXPECT_EQ(shot.pixelColor(5, height / 2), QColor(Qt::black));
  };
  player().Refresh(true);
  expectRedOverBlue("still");
  Click(player().Bar().PlayButton());
  ASSERT_TRUE(WaitFor([&] { return player().Position() > 0.3; }, 10));
  expectRedOverBlue("playing");
}

// Threads of the process now: the old movie's must all be gone once it is replaced.
int ThreadCount() {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                        std::filesystem::directory_iterator()));
}

TEST_F(PlayerPlayback, ANewMovieStopsThePlayingOneCleanly) {
  // Qt's shared pool keeps idle threads for a while; let them go at once so that
  // counting threads counts ours.
  QThreadPool::globalInstance()->setExpiryTimeout(0);
  QThreadPool::globalInstance()->waitForDone();
  const int before = ThreadCount();

  player().SetMovie(OpenMovie(*long_));
  Click(player().Bar().PlayButton());
  ASSERT_TRUE(WaitFor([&] { return player().Position() > 0.3; }, 10));
  ASSERT_GT(ThreadCount(), before);

  QElapsedTimer took;
  took.start();
  player().SetMovie(OpenMovie(*second_));
  EXPECT_LT(took.elapsed(), 1000) << "stopping the old movie must not wait for its end";
  EXPECT_EQ(player().Movie()->Path(), *second_);
  EXPECT_FALSE(Playing());
  EXPECT_EQ(player().Position(), 0.0);
  player().Refresh(true);
  EXPECT_EQ(ShownFrame(player()), 0);
  // Nothing of the old movie comes back: no frame, no end of its run.
  QTest::qWait(300);
  EXPECT_EQ(ShownFrame(player()), 0);
  EXPECT_EQ(player().Position(), 0.0);
  EXPECT_EQ(player().Bar().Scrubber()->maximum(), 1000);

  player().SetMovie(nullptr);
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_TRUE(WaitFor([&] { return ThreadCount() <= before; }, 3))
      << ThreadCount() << " threads, " << before << " before";
}

}  // namespace
}  // namespace playertest
