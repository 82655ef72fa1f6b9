// File drops on a window: the drag events in the order Qt sends them, only for accepted
// types and only after an accepted enter; the overlay a drag enter draws and the Refresh
// that removes it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMimeData>

#include "platform/gui/dragitem.h"
#include "platform/gui/filetype.h"
#include "platform/gui/graphics.h"
#include "platform/gui/system.h"
#include "platform/gui/window.h"
#include "tests/support/event_trace.h"
#include "tests/support/gui_input.h"

namespace {

// Records each drag event it receives as a string. The returned refuse decides Event_DragEnter,
// and returning true makes Enter report the drag as not accepted.
class DropWindow : public gui::Window {
 public:
  // Must be the Name of a file type that SetUpTestSuite registered; an unknown name accepts no
  // files at all.
  QString acceptedType = "anything";
  bool refuse = false;
  std::vector<QString> events;

  void Layout() override {
    ApplyDesignValues({{"Width", 300}, {"Height", 200}, {"Visible", true}});
  }
  void Event_Open() override { AcceptFileDrop(acceptedType); }
  // Draws a 4-pixel red frame on the window itself; it stays on screen until a Refresh repaints
  // over it.
  bool Event_DragEnter(gui::DragItem&, int) override {
    events.push_back("enter");
    gui::Graphics g = WindowGraphics();
    g.ForeColor = QColor(255, 0, 0);
    g.PenWidth = 4;
    g.PenHeight = 4;
    g.DrawRect(0, 0, Width(), Height());
    return refuse;
  }
  void Event_DragExit(gui::DragItem&, int) override { events.push_back("exit"); }
  void Event_DropObject(gui::DragItem& item, int) override {
    // Records the name of the current folder item, which is the first file dropped, or "-" when
    // there is none.
    events.push_back("drop " + (item.FolderItemAvailable() ? item.FolderItem()->Name() : "-"));
  }
};

// Held until the program ends, as the program holds its file types: their destructors
// run among the program's last.
gui::FileTypeRef anything;
gui::FileTypeRef movies;

class FileDrops : public testing::Test {
 protected:
  // The early return keeps the two global file types from being created more than once.
  static void SetUpTestSuite() {
    if (anything) return;
    anything = gui::NewFileType();
    anything->Name = "anything";
    anything->Extensions = "*";
    anything->ToText();
    movies = gui::NewFileType();
    movies->Name = "quicktime";
    movies->Extensions = "mov,qt,mpg,mpeg,mp4";
    movies->ToText();
  }
  // The window is kept for TearDown to close. EXPECT is used rather than ASSERT because this
  // function returns a value.
  DropWindow* Open(const QString& type) {
    auto* window = new DropWindow;
    window->acceptedType = type;
    window->Construct();
    EXPECT_TRUE(testsupport::WaitExposed(window->Widget()));
    windows.push_back(window);
    return window;
  }
  void TearDown() override {
    for (DropWindow* window : windows) window->Close();
  }

  // The caller takes ownership of the returned data, holding it in a unique_ptr in each test.
  static QMimeData* Files(const QStringList& urls) {
    auto* data = new QMimeData;
    QList<QUrl> list;
    for (const QString& url : urls) list << QUrl(url);
    data->setUrls(list);
    return data;
  }
  // sendEvent delivers the event synchronously to the content widget, so its accepted state can be
  // read as soon as the call returns.
  static bool Enter(gui::Window* w, QMimeData* data) {
    QDragEnterEvent event(QPoint(50, 50), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w->ContentWidget(), &event);
    return event.isAccepted();
  }
  static bool MoveOver(gui::Window* w, QMimeData* data) {
    QDragMoveEvent event(QPoint(60, 60), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w->ContentWidget(), &event);
    return event.isAccepted();
  }
  static void Leave(gui::Window* w) {
    QDragLeaveEvent event;
    QCoreApplication::sendEvent(w->ContentWidget(), &event);
  }
  static void Drop(gui::Window* w, QMimeData* data) {
    QDropEvent event(QPointF(60, 60), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w->ContentWidget(), &event);
  }

  std::vector<DropWindow*> windows;
};

TEST_F(FileDrops, EnterMoveDropReachTheEventsWithTheFirstFile) {
  DropWindow* w = Open("anything");
  std::unique_ptr<QMimeData> data(Files({"file:///tmp/first%20one.mov", "file:///tmp/second.mov"}));
  EXPECT_TRUE(Enter(w, data.get()));
  EXPECT_TRUE(MoveOver(w, data.get()));
  Drop(w, data.get());
  // A leave that arrives after the drop must not raise DragExit.
  Leave(w);  // a stray leave after the drop raises nothing
  EXPECT_TRUE(testsupport::TraceIs(w->events, {"enter", "drop first one.mov"}));
}

TEST_F(FileDrops, NothingIsDroppedWithoutAnAcceptedEnter) {
  DropWindow* w = Open("anything");
  std::unique_ptr<QMimeData> data(Files({"file:///tmp/a.mov"}));
  // A drop with no enter before it raises nothing.
  Drop(w, data.get());
  EXPECT_TRUE(w->events.empty());

  // With refuse set, the enter event is still raised, but the rejected drag lets neither the move
  // nor the drop through.
  w->refuse = true;
  EXPECT_FALSE(Enter(w, data.get()));
  EXPECT_FALSE(MoveOver(w, data.get()));
  Drop(w, data.get());
  Leave(w);
  EXPECT_TRUE(testsupport::TraceIs(w->events, {"enter"}));
}

TEST_F(FileDrops, ALeaveWithoutDropRaisesDragExitOnce) {
  DropWindow* w = Open("anything");
  std::unique_ptr<QMimeData> data(Files({"file:///tmp/a.txt"}));
  Enter(w, data.get());
  Leave(w);
  // A second leave after the first raises no further exit.
  Leave(w);
  EXPECT_TRUE(testsupport::TraceIs(w->events, {"enter", "exit"}));
}

TEST_F(FileDrops, OnlyFilesOfTheAcceptedTypeEnter) {
  struct Case {
    const char* type;
    QStringList urls;
    bool enters;
  };
  // The cases show that extensions match regardless of case, and that one matching file is enough
  // to accept the drag. "*" accepts a file with no extension but not a web URL, and an
  // unregistered type accepts nothing.
  const Case cases[] = {
      {"quicktime", {"file:///tmp/notes.txt"}, false},
      {"quicktime", {"file:///tmp/CLIP.MOV"}, true},
      {"quicktime", {"file:///tmp/notes.txt", "file:///tmp/clip.mp4"}, true},
      {"anything", {"file:///tmp/no-extension"}, true},
      {"anything", {"https://example.com/clip.mov"}, false},
      {"nosuchtype", {"file:///tmp/clip.mov"}, false},
  };
  for (const Case& c : cases) {
    DropWindow* w = Open(c.type);
    std::unique_ptr<QMimeData> data(Files(c.urls));
    EXPECT_EQ(Enter(w, data.get()), c.enters) << c.type << " " << c.urls.join(' ').toStdString();
    // Event_DragEnter is raised only when the type matches.
    EXPECT_EQ(w->events.size(), c.enters ? 1U : 0U);
  }
}

TEST_F(FileDrops, DragItemStepsThroughItsItems) {
  // A web URL is not a folder item, so the first item has none. NextItem moves to the local file,
  // and at the last item it returns false and stays where it is.
  gui::DragItem item({QUrl("https://example.com/a.mov"), QUrl::fromLocalFile("/tmp/b.mov")});
  EXPECT_FALSE(item.FolderItemAvailable());
  EXPECT_EQ(item.FolderItem(), nullptr);
  EXPECT_TRUE(item.NextItem());
  ASSERT_TRUE(item.FolderItemAvailable());
  EXPECT_EQ(item.FolderItem()->Name(), "b.mov");
  EXPECT_FALSE(item.NextItem());
  EXPECT_EQ(item.FolderItem()->Name(), "b.mov");
}

TEST_F(FileDrops, TheFrameDrawnOnEnterLastsUntilRefresh) {
  DropWindow* w = Open("anything");
  std::unique_ptr<QMimeData> data(Files({"file:///tmp/a.mov"}));
  Enter(w, data.get());
  // Gives the overlay time to reach the screen before the grab.
  testsupport::Pump(20);
  QImage shot = w->Widget()->grab().toImage();
  // The grab covers the whole window widget, so content coordinates are mapped into it. Only the
  // 4-pixel outline is red, and the interior at (100, 100) is not.
  const QPoint edge = w->ContentWidget()->mapTo(w->Widget(), QPoint(1, 1));
  const QPoint inside = w->ContentWidget()->mapTo(w->Widget(), QPoint(100, 100));
  EXPECT_EQ(QColor(shot.pixel(edge)), QColor(255, 0, 0));
  EXPECT_NE(QColor(shot.pixel(inside)), QColor(255, 0, 0));
  // Refresh(true) repaints the window, which removes the frame.
  w->Refresh(true);
  shot = w->Widget()->grab().toImage();
  EXPECT_NE(QColor(shot.pixel(edge)), QColor(255, 0, 0));
}

}  // namespace
