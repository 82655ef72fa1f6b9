// The main window under real input: presses, releases, drags and keys at positions on
// the real widgets, clicks through the X server while a run or a save works, and drops
// delivered where the pointer is. A click in a slider's track moves it by one page step
// and starts one run, on release; nothing the user does during a run or a save reaches
// the window; the sheet is never painted with its design caption; a file dropped over
// any control is loaded.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <set>
#include <string>

#include "dialogs/dlgprogress.h"
#include "mainwindow/wndskybox.h"
#include "platform/gui/controls.h"
#include "platform/gui/window.h"
#include "platform/movie/player/movie_player.h"
#include "tests/mainwindow/mainwindow_fixture.h"

namespace {

using namespace mwtest;
namespace fs = std::filesystem;

const char* const kSliders[] = {"sldBlur", "sldSaturation", "sldBloomIntensity", "sldBloomRadius",
                                "sampleOffset"};

// What the window's settings were while a run painted its sheet.
struct Settings {
  std::vector<int> sliders;
  bool flip = false;
  bool operator==(const Settings&) const = default;
};

void PrintTo(const Settings& s, std::ostream* out) {
  *out << "sliders";
  for (int v : s.sliders) *out << " " << v;
  *out << (s.flip ? ", flipped" : ", not flipped");
}

Settings Current(const class wndSkybox& window) {
  Settings s;
  for (const char* name : kSliders) s.sliders.push_back(window.Control<gui::Slider>(name).Value());
  s.flip = window.Control<gui::CheckBox>("chkFlip").Value();
  return s;
}

// Counts runs (each shows a new sheet) and records, at every paint of the sheet, its
// caption and the window's settings; `onSheetPaint` runs at each such paint.
class RunRecorder : public QObject {
 public:
  int runs = 0;
  std::vector<QString> captions;
  std::vector<Settings> settings;
  std::function<void()> onSheetPaint;

  RunRecorder() { qApp->installEventFilter(this); }
  ~RunRecorder() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window()->windowTitle() != "Progress") return false;
    if (event->type() == QEvent::Show && widget->isWindow()) ++runs;
    if (event->type() != QEvent::Paint) return false;
    gui::Window* sheet = gui::FindOpenWindow("dlgProgress.dlgProgress");
    auto* main = static_cast<class wndSkybox*>(gui::FindOpenWindow("wndSkybox.wndSkybox"));
    if (sheet == nullptr || main == nullptr) return false;
    captions.push_back(sheet->Control<gui::StaticText>("txtProgress").Text());
    settings.push_back(Current(*main));
    if (onSheetPaint) {
      auto hook = std::move(onSheetPaint);
      onSheetPaint = nullptr;
      hook();
    }
    return false;
  }
};

QWindow* Handle(QWidget* widget) { return widget->window()->windowHandle(); }
QPoint InWindow(QWidget* widget, QPoint p) { return widget->mapTo(widget->window(), p); }

// Mouse input as the window system delivers it, through the top-level window.
void PressAt(QWidget* widget, QPoint p) {
  QTest::mousePress(Handle(widget), Qt::LeftButton, Qt::NoModifier, InWindow(widget, p));
}
void MoveTo(QWidget* widget, QPoint p) { QTest::mouseMove(Handle(widget), InWindow(widget, p)); }
void ReleaseAt(QWidget* widget, QPoint p) {
  QTest::mouseRelease(Handle(widget), Qt::LeftButton, Qt::NoModifier, InWindow(widget, p));
}

// A click through the X server at the widget's point `p`, which returns once the X
// server has the events; the program reads them the next time it processes events.
void XClick(QWidget* widget, QPoint p) {
  const QPoint at = widget->mapToGlobal(p);
  QProcess::execute("xdotool", {"mousemove", "--sync", QString::number(at.x()),
                                QString::number(at.y()), "click", "1"});
}

// Waits until a run that was started has ended, and a little longer for any that might
// follow it.
void SettleRuns() {
  PumpUntil([] { return NoSheetOpen(); }, 20000);
  Pump(400);
  PumpUntil([] { return NoSheetOpen(); }, 20000);
}

class wndSkybox* LoadedWindow() {
  class wndSkybox* window = FreshWindow();
  window->setMovie(Item(SlotMovie()));
  EXPECT_TRUE(window->SkyImage[0]);
  window->Widget()->activateWindow();
  PumpUntil([&] { return QApplication::activeWindow() == window->Widget(); });
  return window;
}

// ---- Sliders ----

struct TrackClick {
  const char* slider;
  bool rightEnd;  // near the right end of the track, else near the left end
  int expected;   // design value moved by one page step
};

void PrintTo(const TrackClick& c, std::ostream* out) {
  *out << c.slider << (c.rightEnd ? " right" : " left");
}

class SliderTrack : public testing::TestWithParam<TrackClick> {};

TEST_P(SliderTrack, AHeldClickMovesOnePageStepAndStartsOneRunOnRelease) {
  const TrackClick c = GetParam();
  ScopedResponder responder;
  class wndSkybox* window = LoadedWindow();
  auto& slider = window->Control<gui::Slider>(c.slider);
  QWidget* widget = slider.Widget();
  const QPoint at(c.rightEnd ? widget->width() - 3 : 3, widget->height() / 2);

  RunRecorder recorder;
  PressAt(widget, at);
  // Held well past the point where a track starts repeating its steps.
  Pump(900);
  EXPECT_EQ(slider.Value(), c.expected);
  EXPECT_EQ(recorder.runs, 0) << "a run started while the button was held";
  ReleaseAt(widget, at);
  SettleRuns();

  EXPECT_EQ(recorder.runs, 1);
  EXPECT_EQ(slider.Value(), c.expected);
  ASSERT_FALSE(recorder.settings.empty());
  for (const Settings& s : recorder.settings) EXPECT_EQ(s, Current(*window));
  EXPECT_TRUE(responder->messages.empty()) << Joined(responder->messages);
}

INSTANTIATE_TEST_SUITE_P(
    EachSlider, SliderTrack,
    testing::Values(TrackClick{"sldBlur", true, 16}, TrackClick{"sldSaturation", true, 150},
                    TrackClick{"sldSaturation", false, 50},
                    TrackClick{"sldBloomIntensity", true, 32},
                    TrackClick{"sldBloomRadius", true, 16}, TrackClick{"sampleOffset", true, 16},
                    TrackClick{"sampleOffset", false, -16}),
    [](const testing::TestParamInfo<TrackClick>& info) {
      return std::string(info.param.slider) + (info.param.rightEnd ? "_right" : "_left");
    });

TEST(SliderInput, ADragStartsOneRunOnRelease) {
  ScopedResponder responder;
  class wndSkybox* window = LoadedWindow();
  auto& slider = window->Control<gui::Slider>("sampleOffset");
  QWidget* widget = slider.Widget();
  // The thumb stands in the middle at 0.
  const QPoint thumb = widget->rect().center();
  RunRecorder recorder;
  PressAt(widget, thumb);
  for (int x = thumb.x(); x <= widget->width() + 20; x += 8) {
    MoveTo(widget, QPoint(x, thumb.y()));
    Pump(15);
  }
  EXPECT_EQ(recorder.runs, 0) << "a run started during the drag";
  ReleaseAt(widget, QPoint(widget->width() + 20, thumb.y()));
  SettleRuns();
  EXPECT_EQ(recorder.runs, 1);
  EXPECT_EQ(slider.Value(), 50);
  ASSERT_FALSE(recorder.settings.empty());
  EXPECT_EQ(recorder.settings.back(), Current(*window));
}

TEST(SliderInput, AnArrowKeyMovesByOneAndStartsOneRun) {
  ScopedResponder responder;
  class wndSkybox* window = LoadedWindow();
  auto& slider = window->Control<gui::Slider>("sldSaturation");
  slider.SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == slider.Widget(); }));
  RunRecorder recorder;
  QTest::keyClick(Handle(slider.Widget()), Qt::Key_Right);
  SettleRuns();
  EXPECT_EQ(slider.Value(), 101);
  EXPECT_EQ(recorder.runs, 1);
  QTest::keyClick(Handle(slider.Widget()), Qt::Key_Left);
  QTest::keyClick(Handle(slider.Widget()), Qt::Key_Left);
  SettleRuns();
  EXPECT_EQ(slider.Value(), 99);
  EXPECT_EQ(recorder.runs, 3);
  ASSERT_FALSE(recorder.settings.empty());
  EXPECT_EQ(recorder.settings.back(), Current(*window));
}

// ---- Input while the window works ----

TEST(WorkInput, ClicksDuringARunAreIgnoredAndTheFacesMatchTheSettingsShown) {
  ScopedResponder responder;
  class wndSkybox* window = LoadedWindow();
  QWidget* blur = window->Control("sldBlur").Widget();
  QWidget* saturation = window->Control("sldSaturation").Widget();
  QWidget* flip = window->Control("chkFlip").Widget();
  const QPoint blurEnd(blur->width() - 3, blur->height() / 2);

  RunRecorder recorder;
  // While the run's first pass works: clicks on the flip box, in two slider tracks and
  // on the load button, through the X server.
  recorder.onSheetPaint = [&] {
    XClick(flip, flip->rect().center());
    XClick(saturation, QPoint(saturation->width() - 3, saturation->height() / 2));
    XClick(blur, blurEnd);
    QWidget* load = window->Control("btnLoadMovie").Widget();
    XClick(load, load->rect().center());
  };
  PressAt(blur, blurEnd);
  ReleaseAt(blur, blurEnd);
  SettleRuns();

  EXPECT_EQ(recorder.runs, 1);
  EXPECT_EQ(Current(*window), (Settings{{16, 100, 0, 0, 0}, false}));
  for (const Settings& s : recorder.settings) EXPECT_EQ(s, Current(*window));
  EXPECT_TRUE(responder->requests.empty()) << "the load button's dialog opened";
}

// A responder whose folder dialog runs `onFolder` before it answers.
class FolderHook : public testsupport::RecordingResponder {
 public:
  std::function<void()> onFolder;
  gui::FolderItemRef SelectFolder() override {
    if (onFolder) onFolder();
    return RecordingResponder::SelectFolder();
  }
};

QImage ReadBack(const fs::path& file) {
  QImage image(QString::fromStdString(file.string()), "PNG");
  return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32);
}

TEST(WorkInput, ASaveWritesTheFacesOfOneRunWhateverIsClickedMeanwhile) {
  ScopedResponder messages;
  class wndSkybox* window = LoadedWindow();
  std::array<QImage, 6> faces;
  for (int i = 0; i < 6; ++i) faces[i] = Straight(*window->SkyImage[i]);
  const fs::path folder = NewFolder("save-during-clicks");

  auto hook = std::make_unique<FolderHook>();
  FolderHook* responder = hook.get();
  std::unique_ptr<gui::DialogResponder> previous = gui::SetResponder(std::move(hook));
  responder->answers.push_back(Item(folder));
  QWidget* flip = window->Control("chkFlip").Widget();
  QWidget* blur = window->Control("sldBlur").Widget();
  // Once the first face is written, the user ticks "Flip Skybox" and clicks in a track.
  responder->onFolder = [&] {
    QTimer::singleShot(0, [&] {
      XClick(flip, flip->rect().center());
      XClick(blur, QPoint(blur->width() - 3, blur->height() / 2));
    });
  };
  RunRecorder recorder;
  QWidget* save = window->Control("btnSave").Widget();
  PressAt(save, save->rect().center());
  ReleaseAt(save, save->rect().center());
  SettleRuns();
  gui::SetResponder(std::move(previous));

  EXPECT_EQ(recorder.runs, 0);
  EXPECT_FALSE(window->Control<gui::CheckBox>("chkFlip").Value());
  EXPECT_EQ(window->Control<gui::Slider>("sldBlur").Value(), 0);
  const char* const suffixes[] = {"_plusZ", "_minusX", "_minusZ", "_plusX", "_plusY", "_minusY"};
  for (int i = 0; i < 6; ++i) {
    const QImage written = ReadBack(folder / ("slots" + std::string(suffixes[i]) + ".png"));
    ASSERT_FALSE(written.isNull()) << "face " << i;
    EXPECT_EQ(written, faces[i]) << "face " << i;
  }
  EXPECT_TRUE(messages->messages.empty()) << Joined(messages->messages);
}

// ---- The sheet ----

TEST(Sheet, IsNeverPaintedWithItsDesignCaption) {
  ScopedResponder responder;
  RunRecorder recorder;
  class wndSkybox* window = FreshWindow();
  // A run with nothing loaded, a run of a movie, then one from a click in a track.
  QWidget* flip = window->Control("chkFlip").Widget();
  PressAt(flip, flip->rect().center());
  ReleaseAt(flip, flip->rect().center());
  SettleRuns();
  window->setMovie(Item(SlotMovie()));
  QWidget* blur = window->Control("sldBlur").Widget();
  const QPoint end(blur->width() - 3, blur->height() / 2);
  PressAt(blur, end);
  ReleaseAt(blur, end);
  SettleRuns();

  EXPECT_GE(recorder.runs, 3);
  ASSERT_FALSE(recorder.captions.empty());
  for (const QString& caption : recorder.captions) {
    EXPECT_EQ(caption.toStdString(), "Processing Frames");
  }
}

// ---- Drops ----

struct DropTarget {
  const char* control;
  int index;
  int tab;  // the tab in front for the drop
};

void PrintTo(const DropTarget& t, std::ostream* out) { *out << t.control << " " << t.index; }

// A drag of `file` that enters the window at the centre of `widget`, moves there and is
// dropped there, as the window system delivers it to the top-level window.
void DropOn(QWidget* widget, const fs::path& file) {
  QMimeData mime;
  const QUrl url = QUrl::fromLocalFile(QString::fromStdString(file.string()));
  mime.setUrls({url});
  mime.setText(url.toString());
  QWindow* window = Handle(widget);
  const QPointF at = InWindow(widget, widget->rect().center());
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &enter);
  QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &move);
  ASSERT_TRUE(move.isAccepted()) << "the drag was refused";
  QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &drop);
}

class DropOverControl : public testing::TestWithParam<DropTarget> {};

TEST_P(DropOverControl, LoadsTheFileAndLeavesTheFieldsAlone) {
  const DropTarget t = GetParam();
  ScopedResponder responder;
  class wndSkybox* window = LoadedWindow();
  window->Control<gui::TabPanel>("TabPanel1").SetValue(t.tab);
  Pump(50);
  QWidget* widget = window->Control(t.control, t.index).Widget();
  ASSERT_TRUE(widget->isVisible());
  std::vector<QString> suffixes;
  for (int i = 0; i < 6; ++i)
    suffixes.push_back(window->Control<gui::EditField>("skySuffix", i).Text());

  RunRecorder recorder;
  DropOn(widget, CopyAs(OtherSlotMovie(), "other.mkv"));
  SettleRuns();

  ASSERT_TRUE(window->inputFile);
  EXPECT_EQ(window->inputFile->Name().toStdString(), "other.mkv");
  EXPECT_EQ(window->Control<gui::EditField>("fldBaseName").Text().toStdString(), "other");
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(window->Control<gui::EditField>("skySuffix", i).Text().toStdString(),
              suffixes[i].toStdString())
        << i;
  }
  EXPECT_EQ(recorder.runs, 1);
  EXPECT_EQ(Straight(*window->SkyImage[0]).pixel(5, 7), OtherSlotPixel(0, 5, 7));
}

INSTANTIATE_TEST_SUITE_P(
    Controls, DropOverControl,
    testing::Values(DropTarget{"fldBaseName", -1, 0}, DropTarget{"skySuffix", 0, 2},
                    DropTarget{"skySuffix", 3, 2}, DropTarget{"skySuffix", 5, 2},
                    DropTarget{"skyPreview", 1, 2}, DropTarget{"cnvCrossPreview", -1, 1},
                    DropTarget{"movPlayer", -1, 0}, DropTarget{"sldBlur", -1, 0},
                    DropTarget{"chkFlip", -1, 0}, DropTarget{"btnSave", -1, 0},
                    DropTarget{"txtMovieName", -1, 0}, DropTarget{"TabPanel1", -1, 0}),
    [](const testing::TestParamInfo<DropTarget>& info) {
      std::string name = info.param.control;
      if (info.param.index >= 0) name += std::to_string(info.param.index);
      return name;
    });

}  // namespace
