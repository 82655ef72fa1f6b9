// The playback clock with the sound as master: it waits for the sound, follows its
// reports, takes a jump at once, stops when the sound stops reporting, and runs on the
// wall clock once the sound is gone.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/movie/player/player_clock.h"

namespace playertest {
namespace {

using movie::PlaybackClock;

void Sleep(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

TEST(PlaybackClock, FollowsTheSoundAndNeverRunsAwayFromIt) {
  PlaybackClock clock;
  clock.Hold(2.0);
  clock.Run(true);
  Sleep(30);
  EXPECT_EQ(clock.Now(), 2.0) << "nothing heard yet: the movie waits at its start";

  clock.ReportAudio(2.1);
  EXPECT_GE(clock.Now(), 2.1);
  EXPECT_LT(clock.Now(), 2.1 + PlaybackClock::kMaxAudioExtrapolation);

  // A jump of the sound is taken at once.
  clock.ReportAudio(5.0);
  EXPECT_GE(clock.Now(), 5.0);

  // Without reports the clock runs on for a while, then waits for the sound.
  Sleep(static_cast<int>(PlaybackClock::kMaxAudioExtrapolation * 1000) + 100);
  const double waiting = clock.Now();
  EXPECT_LE(waiting, 5.0 + PlaybackClock::kMaxAudioExtrapolation + 1e-9);
  Sleep(50);
  EXPECT_EQ(clock.Now(), waiting);

  // The sound ended: the wall clock carries on from there.
  clock.AudioGone();
  EXPECT_FALSE(clock.AudioMaster());
  Sleep(50);
  EXPECT_GT(clock.Now(), waiting + 0.04);

  clock.Stop();
  const double stopped = clock.Now();
  Sleep(20);
  EXPECT_EQ(clock.Now(), stopped);
  EXPECT_FALSE(clock.Running());
}

TEST(PlaybackClock, SteersTowardsTheSoundInsteadOfJumpingOnSmallDifferences) {
  PlaybackClock clock;
  clock.Hold(0.0);
  clock.Run(true);
  clock.ReportAudio(1.0);
  // 150 ms ahead of the clock: below a jump, so the clock moves a share of the way.
  const double report = clock.Now() + 0.15;
  clock.ReportAudio(report);
  const double steered = clock.Now();
  EXPECT_GT(steered, 1.0);
  EXPECT_LT(steered, report);
}

TEST(PlaybackClock, IgnoresSoundReportsWhenTheWallClockIsMaster) {
  PlaybackClock clock;
  clock.Hold(1.0);
  clock.Run(false);
  clock.ReportAudio(9.0);
  EXPECT_LT(clock.Now(), 2.0);
  Sleep(30);
  EXPECT_GT(clock.Now(), 1.02);
}

}  // namespace
}  // namespace playertest
