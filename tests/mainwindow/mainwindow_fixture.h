#pragma once
// What the main window's tests share: a fresh main window for each test, movies made
// once per test program, a watcher of the progress sheet, and pixel helpers. The
// responder, input, scratch folders and frame colours come from tests/support.

#include <gtest/gtest.h>

#include <QImage>
#include <QObject>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/wndskybox.h"
#include "platform/gui/controls.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/folderitem.h"
#include "platform/gui/picture.h"
#include "platform/movie/player/movie_player.h"
#include "tests/support/event_trace.h"
#include "tests/support/frame_colours.h"
#include "tests/support/gui_input.h"
#include "tests/support/program_session.h"
#include "tests/support/recording_responder.h"
#include "tests/support/scratch_folder.h"

namespace mwtest {

// Closes every open window, then builds the main window anew through its accessor (the
// start-up steps first, once) and waits until it is on the screen.
class wndSkybox* FreshWindow();

using testsupport::CoarseFrameColour;
using testsupport::ColourDistance;
using testsupport::Joined;
using testsupport::LongFrameColour;
using testsupport::LongFrameOf;
using testsupport::Pump;
using testsupport::PumpUntil;
using testsupport::ScopedResponder;
using testsupport::StartProgram;

// ---- Movies, written once per test program into a scratch folder ----

// The scratch folder of this test program, removed when it ends.
testsupport::ScratchFolder& Scratch();
// A new empty folder inside the scratch folder.
std::filesystem::path NewFolder(const std::string& name);

// Six slots of one frame each, 6 frames per second (D = 1 s), lossless. Every frame is
// coordinate-coded: pixel (x, y) of slot s is SlotPixel(s, x, y), so a face shows which
// slot it came from (blue) and which way round it is (red, green).
constexpr int kSlotWidth = 64;
constexpr int kSlotHeight = 48;
QRgb SlotPixel(int slot, int x, int y);
std::filesystem::path SlotMovie();
// The same six slots in another file, with every colour's blue and red swapped, so that
// faces built from it differ everywhere from those of SlotMovie.
QRgb OtherSlotPixel(int slot, int x, int y);
std::filesystem::path OtherSlotMovie();
// A 4:3 movie of six solid colours, 96 x 72, lossless: SolidColor(slot).
QRgb SolidColor(int slot);
std::filesystem::path SolidMovie();

// 60 seconds at 25 frames per second, 32 x 24, lossless; frame n is all
// LongFrameColour(n).
constexpr int kLongFps = 25;
constexpr int kLongFrames = 60 * kLongFps;
std::filesystem::path LongMovie();

// 5 frames at 20 frames per second (D = 0.25 s), lossless, frame n all
// LongFrameColour(n).
std::filesystem::path ShortMovie();

// 60 seconds of H.264 at 25 frames per second, 96 x 64, a keyframe every 250 frames and
// two B-frames between references; frame n is all CoarseFrameColour(n).
std::filesystem::path H264Movie();

// A sound track alone: a movie, but not an editable one.
std::filesystem::path AudioOnlyFile();
// A text file and random bytes with a movie's extension: no movie at all.
std::filesystem::path TextFile();
std::filesystem::path GarbageMovieFile();
// A movie whose container opens but whose video frames cannot be decoded at all.
std::filesystem::path UndecodableMovie();
// 12 seconds of H.264 at 12 fps, 96 x 64, frame n CoarseFrameColour(n) with a fine
// grain, its index at the front, cut after 40 % of its data: the index promises frames
// that cannot be read.
std::filesystem::path CutMovie();

// A copy of `movie` named `name` in a new folder.
std::filesystem::path CopyAs(const std::filesystem::path& movie, const std::string& name);

gui::FolderItemRef Item(const std::filesystem::path& path);

// ---- Processing runs ----

// A fresh main window and a recording responder for each test of a run.
class Pipeline : public testing::Test {
 protected:
  void SetUp() override { window = FreshWindow(); }

  gui::Slider& Slider(const char* name) { return window->Control<gui::Slider>(name); }
  gui::CheckBox& Flip() { return window->Control<gui::CheckBox>("chkFlip"); }
  movie::MoviePlayer& Player() { return window->Control<movie::MoviePlayer>("movPlayer"); }
  void Load(const std::filesystem::path& path) { window->setMovie(Item(path)); }

  ScopedResponder responder;
  class wndSkybox* window = nullptr;
};

// ---- The progress sheet ----

// Watches every time a progress sheet is shown, every paint of the open sheet's bar,
// every time a sheet is hidden and every paint of the main window's content, in the
// order they happen.
class SheetWatcher : public QObject {
 public:
  struct Event {
    enum Kind { SheetShown, BarPainted, SheetHidden, MainPainted } kind;
    int value = 0;
    int maximum = 0;
    QString caption;
    double playerPosition = 0.0;  // where movPlayer stood at that moment
    bool crossReady = false;      // CrossPreview differed from `crossBefore`
  };

  SheetWatcher();
  ~SheetWatcher() override;

  // The cross picture to compare against in crossReady.
  gui::PictureRef crossBefore;
  std::vector<Event> events;

  // The bar's (value, maximum) at each paint, consecutive repeats removed.
  std::vector<std::pair<int, int>> BarStates() const;
  // How many sheets were shown (by the Show events of "Progress" windows).
  int sheetsShown = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// True when no progress sheet is the open instance of its class.
bool NoSheetOpen();

// ---- Pixels ----

// The picture's pixels as straight ARGB.
QImage Straight(const gui::Picture& picture);
// What the control's widget shows, painted afresh.
QImage Grab(gui::Control& control);
QString Hex(QRgb color);

}  // namespace mwtest
