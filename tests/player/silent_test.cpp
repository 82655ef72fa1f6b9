// No audio device at all (the sound server is named where none runs): a movie with sound
// plays silently on the wall clock, and the speaker says why.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QToolButton>

#include "platform/movie/player/player_controller.h"
#include "platform/movie/player/player_engine.h"
#include "tests/player/player_fixture.h"

namespace playertest {
namespace {

TEST(PlayerWithoutAudioDevice, PlaysAMovieWithSoundSilentlyAndSaysSo) {
  ScratchFolder dir;
  PlayerWindow window;
  movie::MoviePlayer& player = window.Player();
  player.SetMovie(OpenMovie(WriteNumberedMovie(dir, "sound.mkv", 12, 12, true)));
  EXPECT_EQ(player.Engine()->Sound(), movie::SoundState::NoDevice);
  QToolButton* speaker = player.Bar().SpeakerButton();
  EXPECT_FALSE(speaker->isEnabled());
  EXPECT_EQ(speaker->toolTip(), "No audio device: the movie plays silently");

  QElapsedTimer took;
  took.start();
  QTest::mouseClick(player.Bar().PlayButton(), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return !player.Engine()->Playing(); }, 10));
  EXPECT_GE(took.elapsed(), 950);
  EXPECT_LT(took.elapsed(), 5000) << "no waiting on a device that is not there";
  // At the end: the movie's duration (the sound may reach a little past the picture).
  EXPECT_DOUBLE_EQ(player.Position(), player.Engine()->Duration());
  EXPECT_NEAR(player.Position(), 1.0, 0.01);
  player.Refresh(true);
  EXPECT_EQ(ShownFrame(player), 11);
  const movie::PlaybackStats stats = player.Engine()->Stats();
  EXPECT_EQ(stats.presented + stats.dropped, 12u);
  EXPECT_EQ(stats.soundHeard, 0.0);
  EXPECT_EQ(player.Engine()->Sound(), movie::SoundState::NoDevice);
}

}  // namespace
}  // namespace playertest
