/*
 * Gives the main window tests their shared setup. FreshWindow builds a new main window for each
 * test and waits until it is shown. The movie makers write each test movie once into this
 * program's scratch folder and then reuse it by file name. SheetWatcher is installed as an
 * application-wide event filter; it records progress sheets being shown and hidden, paints of the
 * sheet's bar and paints of the main window's content, and it never consumes an event. A global
 * test environment releases start-up state after the last test.
 */
#include "tests/mainwindow/mainwindow_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QPixmap>
#include <QWidget>
#include <memory>

#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/gui/window.h"
#include "platform/movie/player/movie_player.h"
#include "tests/support/movie_encoder.h"

namespace mwtest {

namespace fs = std::filesystem;

namespace {

// Releases what start-up made while the framework still stands.
class ProgramRelease : public testing::Environment {
 public:
  void TearDown() override { testsupport::ReleaseProgram(); }
};

// Registered during static initialisation, so it is in place before any test runs; gtest owns the
// environment object from here on.
[[maybe_unused]] testing::Environment* const kProgramRelease =
    testing::AddGlobalTestEnvironment(new ProgramRelease);

}  // namespace

class wndSkybox* FreshWindow() {
  StartProgram();
  // Without this the accessor could hand back the window left over from the previous test, with
  // its movie, sliders and tab page as that test left them.
  gui::ReleaseWindows();
  class wndSkybox* window = wndSkybox();
  // Geometry, visibility and grab checks need the window to be really mapped, not just built.
  testsupport::WaitExposed(window->Widget());
  return window;
}

// ---- Movies ----

namespace {

using testsupport::PaintPixels;

// Files are keyed by name alone, and `make` runs only when no file exists at the path. Every later
// call returns the same file unchanged, and all callers share it.
fs::path Cached(const std::string& name, const std::function<void(const fs::path&)>& make) {
  const fs::path path = Scratch() / "movies" / name;
  if (!fs::exists(path)) {
    fs::create_directories(path.parent_path());
    make(path);
  }
  return path;
}

}  // namespace

testsupport::ScratchFolder& Scratch() {
  static testsupport::ScratchFolder scratch("zen-mainwindow");
  return scratch;
}

fs::path NewFolder(const std::string& name) { return Scratch().NewFolder(name); }

// Each channel stays within 0..255 for a 64 x 48 slot (x 63 gives 252, y 47 gives 235, slot 5
// gives 230). For example, slot 2 at (10, 8) gives qRgb(40, 40, 110).
QRgb SlotPixel(int slot, int x, int y) { return qRgb(x * 4, y * 5, 30 + slot * 40); }
// The same formula as SlotPixel with red and blue exchanged, so slot 2 at (10, 8) gives qRgb(110,
// 40, 40).
QRgb OtherSlotPixel(int slot, int x, int y) { return qRgb(30 + slot * 40, y * 5, x * 4); }

fs::path SlotMovie() {
  return Cached("slots.mkv", [](const fs::path& path) {
    testenc::VideoSettings video;
    video.width = kSlotWidth;
    video.height = kSlotHeight;
    video.frames = 6;
    video.fpsNum = 6;
    testenc::WriteMovie(path, video, PaintPixels(SlotPixel));
  });
}

fs::path OtherSlotMovie() {
  return Cached("other-slots.mkv", [](const fs::path& path) {
    testenc::VideoSettings video;
    video.width = kSlotWidth;
    video.height = kSlotHeight;
    video.frames = 6;
    video.fpsNum = 6;
    testenc::WriteMovie(path, video, PaintPixels(OtherSlotPixel));
  });
}

// The slot is used as an index without a check, so it must be between 0 and 5.
QRgb SolidColor(int slot) {
  static constexpr QRgb kColors[6] = {qRgb(220, 40, 40),  qRgb(40, 200, 60),  qRgb(50, 60, 210),
                                      qRgb(230, 220, 40), qRgb(200, 50, 190), qRgb(40, 200, 210)};
  return kColors[slot];
}

fs::path SolidMovie() {
  return Cached("solid.mkv", [](const fs::path& path) {
    testenc::VideoSettings video;
    video.width = 96;
    video.height = 72;
    video.frames = 6;
    video.fpsNum = 6;
    testenc::WriteMovie(path, video,
                        PaintPixels([](int slot, int, int) { return SolidColor(slot); }));
  });
}

// kLongFrames frames at kLongFps makes 1500 frames, which lasts 60 s.
fs::path LongMovie() {
  return Cached("long.mkv", [](const fs::path& path) {
    testenc::VideoSettings video;
    video.width = 32;
    video.height = 24;
    video.frames = kLongFrames;
    video.fpsNum = kLongFps;
    testenc::WriteMovie(path, video,
                        PaintPixels([](int n, int, int) { return LongFrameColour(n); }));
  });
}

fs::path ShortMovie() {
  return Cached("short.mkv", [](const fs::path& path) {
    testenc::VideoSettings video;
    video.width = 32;
    video.height = 24;
    video.frames = 5;
    video.fpsNum = 20;
    testenc::WriteMovie(path, video,
                        PaintPixels([](int n, int, int) { return LongFrameColour(n); }));
  });
}

fs::path H264Movie() {
  return Cached("h264.mp4", [](const fs::path& path) {
    testenc::VideoSettings video;
    video.width = 96;
    video.height = 64;
    video.frames = kLongFrames;
    video.fpsNum = kLongFps;
    video.codec = testenc::VideoCodec::H264;
    // At 25 fps this puts a keyframe every 10 s, at frames 0, 250, …, 1250. Seeking therefore
    // needs decoding from up to 249 frames earlier.
    video.keyframeInterval = 250;
    video.bFrames = 2;
    testenc::WriteMovie(path, video,
                        PaintPixels([](int n, int, int) { return CoarseFrameColour(n); }));
  });
}

fs::path AudioOnlyFile() {
  return Cached("sound.wav", [](const fs::path& path) {
    testenc::AudioSettings audio;
    audio.seconds = 1.0;
    testenc::WriteAudio(path, audio);
  });
}

fs::path TextFile() {
  return Cached("notes.mov", [](const fs::path& path) {
    testenc::WriteText(path, "These are notes, not a movie.\n");
  });
}

fs::path GarbageMovieFile() {
  return Cached("noise.mp4", [](const fs::path& path) { testenc::WriteGarbage(path, 20000, 7); });
}

fs::path UndecodableMovie() {
  return Cached("undecodable.mkv", [](const fs::path& path) {
    testenc::VideoSettings video;
    video.width = 64;
    video.height = 48;
    video.frames = 6;
    video.fpsNum = 6;
    video.codec = testenc::VideoCodec::PNG;
    testenc::WriteMovie(path, video, PaintPixels(SlotPixel));
    testenc::Scramble(path, 0.05, 1.0, 3);
  });
}

fs::path CutMovie() {
  return Cached("cut.mp4", [](const fs::path& path) {
    testenc::VideoSettings video;
    video.width = 96;
    video.height = 64;
    // 144 frames at 12 fps lasts 12 s. With a keyframe every 24 frames, that is one every 2 s.
    video.frames = 12 * 12;
    video.fpsNum = 12;
    video.codec = testenc::VideoCodec::H264;
    video.keyframeInterval = 24;
    video.bFrames = 2;
    video.indexFirst = true;
    // Grain that changes with every frame spreads the data evenly over the movie's time.
    testenc::WriteMovie(path, video, PaintPixels([](int n, int x, int y) {
                          // Keeping the top 4 bits of the product gives 0..15, so the grain spans
                          // -8..7. For example, n = 0, x = 0, y = 0 hashes to 0, which gives a
                          // grain of -8.
                          const uint32_t hash =
                              (static_cast<uint32_t>(n * 9973 + y * 131 + x) * 2654435761u) >> 28;
                          const QRgb c = CoarseFrameColour(n);
                          const int grain = static_cast<int>(hash) - 8;
                          return qRgb(qRed(c) + grain, qGreen(c) + grain, qBlue(c) + grain);
                        }));
    testenc::Truncate(path, 0.4);
  });
}

// copy_file fails if the target already exists; the new empty folder from NewFolder means it never
// clashes with an earlier copy.
fs::path CopyAs(const fs::path& movie, const std::string& name) {
  const fs::path target = NewFolder("copy") / name;
  fs::copy_file(movie, target);
  return target;
}

gui::FolderItemRef Item(const fs::path& path) { return std::make_shared<gui::FolderItem>(path); }

// ---- The progress sheet ----

namespace {
constexpr const char* kSheetClass = "dlgProgress.dlgProgress";
constexpr const char* kMainClass = "wndSkybox.wndSkybox";
}  // namespace

bool NoSheetOpen() { return gui::FindOpenWindow(kSheetClass) == nullptr; }

SheetWatcher::SheetWatcher() { qApp->installEventFilter(this); }
SheetWatcher::~SheetWatcher() { qApp->removeEventFilter(this); }

// Only runs of equal neighbours collapse. For example, paints of (1,10), (1,10), (2,10), (1,10)
// yield (1,10), (2,10), (1,10).
std::vector<std::pair<int, int>> SheetWatcher::BarStates() const {
  std::vector<std::pair<int, int>> states;
  for (const Event& e : events) {
    if (e.kind != Event::BarPainted) continue;
    const std::pair<int, int> state(e.value, e.maximum);
    if (states.empty() || states.back() != state) states.push_back(state);
  }
  return states;
}

bool SheetWatcher::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::Paint && type != QEvent::Hide && type != QEvent::Show) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr) return false;

  // Treats whatever window is open under the main class name as the main window. The player
  // position and cross state are taken before the event kind is known, so every recorded event
  // carries them.
  auto* main = static_cast<class wndSkybox*>(gui::FindOpenWindow(kMainClass));
  Event e{};
  if (main != nullptr) {
    e.playerPosition = main->Control<movie::MoviePlayer>("movPlayer").Position();
    // Compares pointers, not pixels: a new picture that looks the same still counts as ready.
    e.crossReady = main->CrossPreview != nullptr && main->CrossPreview != crossBefore;
  }
  // Sheets are recognised by their window title, so show and hide events count for any top-level
  // window titled "Progress".
  const bool isSheet = widget->isWindow() && widget->windowTitle() == "Progress";
  if (type == QEvent::Show) {
    if (isSheet) {
      ++sheetsShown;
      e.kind = Event::SheetShown;
      events.push_back(e);
    }
    return false;
  }
  if (type == QEvent::Hide) {
    if (isSheet) {
      e.kind = Event::SheetHidden;
      events.push_back(e);
    }
    return false;
  }
  // Main content paints are matched before the sheet lookup, so they are recorded even when no
  // sheet is open.
  if (main != nullptr && watched == main->ContentWidget()) {
    e.kind = Event::MainPainted;
    events.push_back(e);
    return false;
  }
  // Paints of any widget other than the open sheet's "progbar" are ignored. The caption is read at
  // paint time, so it pairs with that value and maximum.
  gui::Window* sheet = gui::FindOpenWindow(kSheetClass);
  if (sheet == nullptr) return false;
  auto& bar = sheet->Control<gui::ProgressBar>("progbar");
  if (watched != bar.Widget()) return false;
  e.kind = Event::BarPainted;
  e.value = bar.Value();
  e.maximum = bar.Maximum();
  e.caption = sheet->Control<gui::StaticText>("txtProgress").Text();
  events.push_back(e);
  return false;
}

// ---- Pixels ----

QImage Straight(const gui::Picture& picture) {
  // Converts to non-premultiplied ARGB32, so its pixels compare directly with those from Grab.
  return picture.Image().convertToFormat(QImage::Format_ARGB32);
}

// grab() renders the widget again rather than reading the screen, so it works even when the widget
// is covered.
QImage Grab(gui::Control& control) {
  return control.Widget()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Pads to eight lower-case hex digits and includes alpha, so qRgb(255, 0, 0) reads "#ffff0000".
QString Hex(QRgb color) {
  return QStringLiteral("#%1").arg(color & 0xFFFFFFFFu, 8, 16, QLatin1Char('0'));
}

}  // namespace mwtest
