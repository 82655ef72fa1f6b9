// Positions set by the program: the frame shown, Position read back, Refresh showing it
// at once, and the player keeping its frame while hidden.

#include <gtest/gtest.h>

#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "platform/movie/player/player_controller.h"
#include "platform/movie/player/player_engine.h"
#include "platform/movie/player/player_screen.h"
#include "tests/player/player_fixture.h"

namespace playertest {
namespace {

// Twelve frames at 12 per second: frame i starts at i / 12 s; the movie lasts 1 s.
constexpr int kFrames = 12;
constexpr int kFps = 12;

class PlayerPosition : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new ScratchFolder("zenithor-player-test");
    path_ =
        new std::filesystem::path(WriteNumberedMovie(*dir_, "numbered.mkv", kFrames, kFps, false));
  }
  static void TearDownTestSuite() {
    delete path_;
    delete dir_;
  }
  void SetUp() override { player().SetMovie(OpenMovie(*path_)); }
  movie::MoviePlayer& player() { return window_.Player(); }

  static ScratchFolder* dir_;
  static std::filesystem::path* path_;
  PlayerWindow window_;
};
ScratchFolder* PlayerPosition::dir_ = nullptr;
std::filesystem::path* PlayerPosition::path_ = nullptr;

TEST_F(PlayerPosition, ShowsTheFrameOfTheTimeSetAtOnceOnRefresh) {
  struct Case {
    double seconds;
    int frame;        // the last frame that starts at or before the time
    double position;  // within the movie
  };
  const Case cases[] = {
      {0.0, 0, 0.0},
      {3.0 / 12 - 0.01, 2, 3.0 / 12 - 0.01},  // just before a frame starts
      {3.0 / 12, 3, 3.0 / 12},                // exactly on it
      {5 * 1.0 / 6, 10, 5 * 1.0 / 6},         // the sixth slot's time, as the faces take it
      {0.999, 11, 0.999},                     // inside the last frame
      {2.0, 11, 1.0},                         // past the end: the last frame, at the end
      {-1.0 / 12, 0, 0.0},                    // before the start: the first frame
      {0.5, 6, 0.5},                          // and back again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    player().SetPosition(c.seconds);
    player().Refresh(true);
    // No pass of the event loop: the refresh alone must have brought the frame.
    EXPECT_EQ(ShownFrame(player()), c.frame);
    EXPECT_NEAR(player().Position(), c.position, 1e-9);
    EXPECT_EQ(player().Bar().Scrubber()->value(), static_cast<int>(std::lround(c.position * 1000)));
  }
  EXPECT_FALSE(player().Engine()->Playing()) << "setting positions never starts playing";
}

TEST_F(PlayerPosition, ShowsTheFrameWithoutRefreshOnceTheEventLoopRuns) {
  player().SetPosition(7.0 / 12 + 0.02);
  EXPECT_TRUE(WaitFor([&] { return ShownFrame(player()) == 7; }, 5));
  EXPECT_EQ(player().Bar().TimeLabel()->text(), "0:00.60");
}

TEST_F(PlayerPosition, AFreshMovieShowsItsFirstFramePausedAtZero) {
  EXPECT_TRUE(WaitFor([&] { return ShownFrame(player()) == 0; }, 5));
  EXPECT_EQ(player().Position(), 0.0);
  EXPECT_FALSE(player().Engine()->Playing());
  EXPECT_EQ(player().Bar().PlayButton()->toolTip(), "Play");
}

TEST_F(PlayerPosition, HidingAndShowingKeepsTheFrameAndThePosition) {
  player().SetPosition(0.5);
  player().Refresh(true);
  player().SetVisible(false);  // what a change to another tab does
  EXPECT_FALSE(player().Widget()->isVisible());
  QTest::qWait(100);
  player().SetVisible(true);
  EXPECT_TRUE(player().Widget()->isVisible());
  EXPECT_EQ(ShownFrame(player()), 6);
  EXPECT_DOUBLE_EQ(player().Position(), 0.5);
}

TEST_F(PlayerPosition, FitsTheMovieIntoItsFrameAboveTheControllerBar) {
  // 64 x 48 (4:3) in the screen inside a one-pixel border: full width, bars above and
  // below, all black; the bar lies below the screen inside the 344 x 360 frame.
  movie::PlayerScreen& screen = player().Screen();
  QWidget& bar = player().Bar();
  EXPECT_EQ(player().Widget()->size(), QSize(344, 360));
  EXPECT_EQ(screen.width(), 342);
  EXPECT_EQ(screen.y() + screen.height(), bar.y());
  EXPECT_EQ(bar.y() + bar.height(), 359);
  player().Refresh(true);
  const QImage shot = screen.grab().toImage();
  const int pictureHeight = 342 * 3 / 4;  // 256 (256.5 rounded to even)
  const int top = (screen.height() - pictureHeight) / 2;
  EXPECT_EQ(FrameOfColour(shot.pixelColor(0, shot.height() / 2)), 0) << "full width";
  EXPECT_EQ(FrameOfColour(shot.pixelColor(341, shot.height() / 2)), 0);
  EXPECT_EQ(shot.pixelColor(171, top - 2), QColor(Qt::black)) << "bar above";
  EXPECT_EQ(shot.pixelColor(171, top + pictureHeight + 1), QColor(Qt::black)) << "bar below";
}

TEST_F(PlayerPosition, DesignValuesShapeTheControl) {
  EXPECT_TRUE(player().Border());
  EXPECT_TRUE(player().Speaker());
  EXPECT_TRUE(player().HasStep());
  EXPECT_EQ(player().Controller(), 2);
  EXPECT_FALSE(player().AutoPlay());
  EXPECT_FALSE(player().Looping());
  EXPECT_TRUE(player().Bar().StepBackButton()->isVisible());
  EXPECT_TRUE(player().Bar().SpeakerButton()->isVisible());

  player().ApplyDesignValues({{"HasStep", false}, {"Speaker", false}});
  EXPECT_FALSE(player().Bar().StepBackButton()->isVisible());
  EXPECT_FALSE(player().Bar().StepForwardButton()->isVisible());
  EXPECT_FALSE(player().Bar().SpeakerButton()->isVisible());
  player().ApplyDesignValues({{"Controller", 0}});
  EXPECT_FALSE(player().Bar().isVisible());
}

TEST_F(PlayerPosition, NoMovieEmptiesThePlayer) {
  player().SetMovie(nullptr);
  EXPECT_EQ(player().Movie(), nullptr);
  EXPECT_EQ(player().Engine(), nullptr);
  player().SetPosition(0.5);  // taken without a movie, changing nothing
  player().Refresh(true);
  EXPECT_EQ(player().Position(), 0.0);
  const QImage shot = player().Screen().grab().toImage();
  EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(Qt::black));
  EXPECT_FALSE(player().Bar().PlayButton()->isEnabled());
}

}  // namespace
}  // namespace playertest

namespace playertest {
namespace {

// Transport and program streams, whose times start well after 0 and which have no index:
// the player shows the frame of each time as the movie's pictures do.
TEST(PlayerStreamPosition, ShowsTheFrameOfTheTimeInTransportAndProgramStreams) {
  struct Movie {
    const char* name;
    testenc::VideoCodec codec;
  };
  struct TimeFrame {
    double seconds;
    int frame;
  };
  // The start, mid-group, just before a keyframe, on it, after the last one, and back.
  // Up to 4.5 s: the player keeps positions within the movie's length, which a program
  // stream tells from its last timed packet.
  const TimeFrame cases[] = {
      {0.0, 0}, {0.5, 12}, {1.96, 49}, {2.0, 50}, {3.3, 82}, {4.0, 100}, {4.5, 112}, {0.04, 1},
  };
  ScratchFolder dir("zenithor-player-test");
  for (const Movie m : {Movie{"stripes.ts", testenc::VideoCodec::H264},
                        Movie{"stripes.mpg", testenc::VideoCodec::MPEG2}}) {
    SCOPED_TRACE(m.name);
    testsupport::WriteStripedMovie(dir / m.name, m.codec);
    PlayerWindow window;
    window.Player().SetMovie(OpenMovie(dir / m.name));
    for (const TimeFrame& c : cases) {
      window.Player().SetPosition(c.seconds);
      window.Player().Refresh(true);
      const gui::Picture shot(window.Player().Screen().grab().toImage());
      EXPECT_EQ(testsupport::StripedFrameIndex(shot), c.frame) << "at " << c.seconds;
    }
  }
}

}  // namespace
}  // namespace playertest
