// The real program, started as a user would start it on a movie, under the test's X server:
// the files of the command line reach the main window (the last movie stays, a non-movie
// changes nothing), the faces appear on the "Faces" tab, and Ctrl+Q ends it with status 0.
// Started again while it runs, it hands its movie to the running window and ends.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QThread>
#include <array>
#include <filesystem>

#include "tests/support/movie_encoder.h"
#include "tests/support/scratch_folder.h"

#ifndef ZENITHOR_EXECUTABLE
#error "ZENITHOR_EXECUTABLE must name the program under test"
#endif

namespace {

namespace fs = std::filesystem;

constexpr int kWaitMs = 30000;

QRgb SlotColor(int movie, int slot) {
  return qRgb(40 * slot + 20, movie == 0 ? 60 : 200, 255 - 30 * slot);
}

fs::path WriteSlotMovie(const fs::path& path, int movie) {
  testenc::VideoSettings video;
  video.width = 64;
  video.height = 48;
  testenc::WriteMovie(path, video, [movie](int slot, const testenc::RGBAFrame& f) {
    const QRgb c = SlotColor(movie, slot);
    f.Fill(0, 0, f.width, f.height, qRed(c), qGreen(c), qBlue(c));
  });
  return path;
}

QString Command(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(10000);
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString FindWindow() {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < kWaitMs) {
    const QString id =
        Command("xdotool", {"search", "--onlyvisible", "--name", "^Zenithor$"}).section('\n', 0, 0);
    if (!id.isEmpty()) return id;
    QThread::msleep(100);
  }
  return {};
}

QImage Shot(const QString& window) {
  QProcess p;
  p.start("import", {"-window", window, "png:-"});
  p.waitForFinished(10000);
  return QImage::fromData(p.readAllStandardOutput(), "PNG");
}

struct Found {
  int count = 0;
  double x = 0, y = 0;  // centroid
};

Found Find(const QImage& shot, QRgb color) {
  Found f;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      if ((shot.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF)) {
        ++f.count;
        f.x += x;
        f.y += y;
      }
    }
  }
  if (f.count > 0) f.x /= f.count, f.y /= f.count;
  return f;
}

// Takes shots until `done` holds for one; returns the last.
QImage ShotUntil(const QString& window, const std::function<bool(const QImage&)>& done) {
  QElapsedTimer clock;
  clock.start();
  QImage shot;
  while (clock.elapsed() < kWaitMs) {
    shot = Shot(window);
    if (!shot.isNull() && done(shot)) break;
    QThread::msleep(200);
  }
  return shot;
}

TEST(EndToEnd, StartedOnMoviesItBuildsTheFacesOfTheLastAndQuitsWithZero) {
  ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs an X server (own-display.sh)";
  const testsupport::ScratchFolder scratch("zenithor-e2e");
  const fs::path dir = scratch.Path();
  const fs::path first = WriteSlotMovie(dir / "first clip.mkv", 0);
  const fs::path second = WriteSlotMovie(dir / "sécond.mkv", 1);
  const fs::path text = dir / "notes.mov";
  testenc::WriteText(text, "not a movie");

  QProcess program;
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start(ZENITHOR_EXECUTABLE,
                {QString::fromStdString(first.string()), QString::fromStdString(second.string()),
                 QString::fromStdString(text.string())});
  ASSERT_TRUE(program.waitForStarted());
  const QString window = FindWindow();
  ASSERT_FALSE(window.isEmpty());

  // After a complete run the player stands at slot 5 of the movie that stayed.
  QImage shot =
      ShotUntil(window, [](const QImage& s) { return Find(s, SlotColor(1, 5)).count > 1000; });
  EXPECT_GT(Find(shot, SlotColor(1, 5)).count, 1000);
  EXPECT_EQ(Find(shot, SlotColor(0, 5)).count, 0);

  // The "Faces" tab: six previews in two rows, minus faces above, X Y Z from the left.
  Command("xdotool", {"mousemove", "--window", window, "172", "48", "click", "1"});
  shot = ShotUntil(window, [](const QImage& s) { return Find(s, SlotColor(1, 0)).count > 10000; });
  std::array<Found, 6> faces;
  for (int face = 0; face < 6; ++face) {
    faces[face] = Find(shot, SlotColor(1, face));
    EXPECT_GT(faces[face].count, 120 * 120) << "face " << face;
  }
  const int upper[] = {1, 5, 2};  // -X -Y -Z
  const int lower[] = {3, 4, 0};  // +X +Y +Z
  for (int column = 0; column < 3; ++column) {
    EXPECT_LT(faces[upper[column]].y, faces[lower[column]].y);
    EXPECT_NEAR(faces[upper[column]].x, faces[lower[column]].x, 2);
    if (column > 0) {
      EXPECT_LT(faces[upper[column - 1]].x, faces[upper[column]].x);
    }
  }

  Command("xdotool", {"windowfocus", "--sync", window});
  Command("xdotool", {"key", "--clearmodifiers", "ctrl+q"});
  ASSERT_TRUE(program.waitForFinished(kWaitMs));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
}

QStringList VisibleWindows() {
  return Command("xdotool", {"search", "--onlyvisible", "--name", "^Zenithor$"})
      .split('\n', Qt::SkipEmptyParts);
}

TEST(EndToEnd, ALaterStartHandsItsMovieToTheRunningWindowAndEnds) {
  ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs an X server (own-display.sh)";
  const testsupport::ScratchFolder scratch("zenithor-e2e-single");
  const fs::path dir = scratch.Path();
  const fs::path first = WriteSlotMovie(dir / "first.mkv", 0);
  const fs::path second = WriteSlotMovie(dir / "second.mkv", 1);

  QProcess program;
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start(ZENITHOR_EXECUTABLE, {QString::fromStdString(first.string())});
  ASSERT_TRUE(program.waitForStarted());
  const QString window = FindWindow();
  ASSERT_FALSE(window.isEmpty());
  QImage shot =
      ShotUntil(window, [](const QImage& s) { return Find(s, SlotColor(0, 5)).count > 1000; });
  ASSERT_GT(Find(shot, SlotColor(0, 5)).count, 1000);

  // Opened with the program while it runs: the running window takes the movie.
  QProcess later;
  later.setProcessChannelMode(QProcess::ForwardedChannels);
  later.setWorkingDirectory(QString::fromStdString(dir.string()));
  later.start(ZENITHOR_EXECUTABLE, {"second.mkv"});
  ASSERT_TRUE(later.waitForFinished(kWaitMs));
  EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(later.exitCode(), 0);
  shot = ShotUntil(window, [](const QImage& s) { return Find(s, SlotColor(1, 5)).count > 1000; });
  EXPECT_GT(Find(shot, SlotColor(1, 5)).count, 1000);
  EXPECT_EQ(VisibleWindows(), QStringList{window});

  // Started without a file: it only brings the running window to the front.
  QProcess plain;
  plain.start(ZENITHOR_EXECUTABLE, {});
  ASSERT_TRUE(plain.waitForFinished(kWaitMs));
  EXPECT_EQ(plain.exitCode(), 0);
  EXPECT_EQ(VisibleWindows(), QStringList{window});
  EXPECT_EQ(program.state(), QProcess::Running);

  Command("xdotool", {"windowfocus", "--sync", window});
  Command("xdotool", {"key", "--clearmodifiers", "ctrl+q"});
  ASSERT_TRUE(program.waitForFinished(kWaitMs));
  EXPECT_EQ(program.exitCode(), 0);

  // Once it has ended, the next start runs on its own again.
  QProcess next;
  next.start(ZENITHOR_EXECUTABLE, {QString::fromStdString(first.string())});
  ASSERT_TRUE(next.waitForStarted());
  EXPECT_FALSE(FindWindow().isEmpty());
  EXPECT_FALSE(next.waitForFinished(500));
  next.kill();
  next.waitForFinished();
}

}  // namespace
