// Sound through the audio device (a PulseAudio null sink here): the speaker's states, and
// a movie with sound playing once in step with its sound.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "platform/movie/player/player_controller.h"
#include "platform/movie/player/player_engine.h"
#include "tests/player/player_fixture.h"

namespace playertest {
namespace {

class PlayerSound : public testing::Test {
 protected:
  movie::MoviePlayer& player() { return window_.Player(); }
  QToolButton* speaker() { return player().Bar().SpeakerButton(); }

  ScratchFolder dir_;
  PlayerWindow window_;
};

TEST_F(PlayerSound, AMovieWithSoundPlaysOnceInStepWithIt) {
  player().SetMovie(OpenMovie(WriteNumberedMovie(dir_, "sound.mkv", 12, 12, true)));
  ASSERT_EQ(player().Engine()->Sound(), movie::SoundState::Audible);
  EXPECT_TRUE(speaker()->isEnabled());
  EXPECT_EQ(speaker()->toolTip(), "Mute");

  QElapsedTimer took;
  took.start();
  QTest::mouseClick(player().Bar().PlayButton(), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return !player().Engine()->Playing(); }, 10));
  EXPECT_GE(took.elapsed(), 950);
  // At the end: the movie's duration (the sound may reach a little past the picture).
  EXPECT_DOUBLE_EQ(player().Position(), player().Engine()->Duration());
  EXPECT_NEAR(player().Position(), 1.0, 0.01);
  player().Refresh(true);
  EXPECT_EQ(ShownFrame(player()), 11);

  const movie::PlaybackStats stats = player().Engine()->Stats();
  EXPECT_EQ(stats.presented + stats.dropped, 12u);
  // The whole second of sound was played, and the picture ran on its clock.
  EXPECT_NEAR(stats.soundHeard, 1.0, 0.05);
  EXPECT_EQ(player().Engine()->Sound(), movie::SoundState::Audible);
}

TEST_F(PlayerSound, SpeakerMutesAndItsSliderSetsTheVolume) {
  player().SetMovie(OpenMovie(WriteNumberedMovie(dir_, "sound.mkv", 12, 12, true)));
  QTest::mouseClick(speaker(), Qt::LeftButton, {}, QPoint(8, 10));  // the button, not its arrow
  EXPECT_TRUE(player().Engine()->Muted());
  EXPECT_EQ(speaker()->toolTip(), "Unmute");
  QTest::mouseClick(speaker(), Qt::LeftButton, {}, QPoint(8, 10));
  EXPECT_FALSE(player().Engine()->Muted());
  EXPECT_EQ(speaker()->toolTip(), "Mute");

  player().Bar().VolumeSlider()->setValue(40);
  EXPECT_DOUBLE_EQ(player().Engine()->Volume(), 0.4);
  // Muting and the volume are the user's, kept for the next movie.
  QTest::mouseClick(speaker(), Qt::LeftButton, {}, QPoint(8, 10));
  player().SetMovie(OpenMovie(WriteNumberedMovie(dir_, "next.mkv", 12, 12, true)));
  EXPECT_DOUBLE_EQ(player().Engine()->Volume(), 0.4);
}

TEST_F(PlayerSound, AMovieWithoutSoundSaysSoAndPlaysSilently) {
  player().SetMovie(OpenMovie(WriteNumberedMovie(dir_, "mute.mkv", 12, 12, false)));
  EXPECT_EQ(player().Engine()->Sound(), movie::SoundState::NoTrack);
  EXPECT_FALSE(speaker()->isEnabled());
  EXPECT_EQ(speaker()->toolTip(), "This movie has no sound");
  QTest::mouseClick(player().Bar().PlayButton(), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return !player().Engine()->Playing(); }, 10));
  EXPECT_DOUBLE_EQ(player().Position(), 1.0);
  EXPECT_EQ(player().Engine()->Stats().soundHeard, 0.0);
}

}  // namespace
}  // namespace playertest
