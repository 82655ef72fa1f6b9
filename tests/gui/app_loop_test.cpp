// The event loop, quitting, unhandled exceptions and files handed to the application,
// each in its own run of the probe program (tests/gui/gui_probe.cpp).

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

namespace {

struct ProbeRun {
  int status = -1;
  QStringList lines;
};

ProbeRun Probe(const QString& scenario, const QStringList& files = {}) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("GUI_PROBE_SCENARIO", scenario);
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(GUI_PROBE, files);
  ProbeRun run;
  if (!process.waitForFinished(20000)) {
    process.kill();
    process.waitForFinished();
    ADD_FAILURE() << "the probe did not end: " << scenario.toStdString();
    return run;
  }
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  return run;
}

TEST(EventLoop, FilesHandedToTheProgramArriveOneByOneOnceTheLoopRuns) {
  // Every argument is a file, also one that looks like an option of Qt's; a file the
  // desktop sends comes after them.
  const ProbeRun run = Probe("documents", {"b.mov", "-style", "/tmp/a file.mov"});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.lines, (QStringList{"loop running", "open b.mov (window)", "open -style (window)",
                                    "open a file.mov (window)", "open sent later.mov (window)",
                                    "loop ended 3", "close"}));
}

TEST(EventLoop, QuitEndsTheLoopOnceWithTheFirstCode) {
  // The window's close at the release asks to quit again, harmlessly.
  const ProbeRun run = Probe("quit-twice");
  EXPECT_EQ(run.status, 4);
  EXPECT_EQ(run.lines, (QStringList{"loop running", "loop ended 4", "close"}));
}

TEST(EventLoop, ClosingTheMainWindowQuitsWithItsCode) {
  const ProbeRun run = Probe("close-window");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.lines, (QStringList{"loop running", "close", "loop ended 0"}));
}

TEST(EventLoop, AnExceptionInAHandlerShowsOneMessageAndEndsTheLoop) {
  const ProbeRun run = Probe("exception");
  EXPECT_NE(run.status, 0);
  ASSERT_GE(run.lines.size(), 3);
  EXPECT_EQ(run.lines.filter("msgbox").size(), 1);
  EXPECT_TRUE(run.lines.filter("msgbox").value(0).contains("probe failure"));
  EXPECT_EQ(run.lines.filter("loop ended").value(0), "loop ended 1");
}

TEST(EventLoop, AnExceptionDuringStartUpIsShownAndTheLoopNeverRuns) {
  const ProbeRun run = Probe("startup-exception");
  EXPECT_EQ(run.status, 1);
  ASSERT_EQ(run.lines.size(), 1);
  EXPECT_TRUE(run.lines[0].startsWith("msgbox: ") && run.lines[0].contains("failed to start"));
}

}  // namespace
