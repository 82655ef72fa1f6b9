// Start-up in the test's own process: the order of the steps, the shared menu bar, files
// handed to the application, the About item's enabling, Ctrl+O on every tab, and closing.

#include "app/startup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "app/app.h"
#include "app/menubar1.h"
#include "dialogs/wndabout.h"
#include "mainwindow/wndskybox.h"
#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/gui/filetype.h"
#include "platform/gui/window.h"
#include "tests/support/gui_input.h"
#include "tests/support/movie_encoder.h"
#include "tests/support/recording_responder.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

const testsupport::ScratchFolder& Scratch() {
  static const testsupport::ScratchFolder scratch("zenithor-app");
  return scratch;
}

// A lossless movie of six solid slots, all of one colour family picked by `seed`.
fs::path SolidMovie(const std::string& name, int seed) {
  const fs::path path = Scratch() / name;
  if (!fs::exists(path)) {
    testenc::VideoSettings video;
    video.width = 32;
    video.height = 24;
    testenc::WriteMovie(path, video, [seed](int index, const testenc::RGBAFrame& f) {
      f.Fill(0, 0, f.width, f.height, static_cast<uint8_t>(seed * 100),
             static_cast<uint8_t>(index * 40), 200);
    });
  }
  return path;
}

gui::FolderItemRef Item(const fs::path& path) { return std::make_shared<gui::FolderItem>(path); }

class StartupTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The steps of _Main before the event loop, in its order.
    _InitFileTypes();
    _NewAppInstance();
    _ApplicationAddMenuHandlers();
    _MakeDefaultView();
  }
};

TEST_F(StartupTest, TypesBarAndWindowStandAsStartUpLeavesThem) {
  for (const char* name : {"quicktime", "anything", "image/png"}) {
    EXPECT_TRUE(gui::FindFileType(name)) << name;
  }
  ASSERT_TRUE(App());
  EXPECT_EQ(App()->MenuBar(), MenuBar1());
  EXPECT_EQ(wndSkybox()->MenuBar(), MenuBar1());
  EXPECT_TRUE(wndSkybox()->Visible());
  EXPECT_EQ(wndSkybox(), wndSkybox());
  EXPECT_EQ(gui::OpenWindows().size(), 1u);
}

TEST_F(StartupTest, FilesHandedToTheApplicationReachTheOneMainWindow) {
  class wndSkybox* window = wndSkybox();
  const fs::path first = SolidMovie("first.mkv", 1);
  const fs::path second = SolidMovie("second.mkv", 2);
  const fs::path text = Scratch() / "notes.mov";
  testenc::WriteText(text, "not a movie");

  App()->Event_OpenDocument(Item(first));
  App()->Event_OpenDocument(Item(second));
  ASSERT_TRUE(window->inputFile);
  EXPECT_EQ(window->inputFile->Name(), "second.mkv");
  ASSERT_TRUE(window->CrossPreview);
  const gui::PictureRef faces = window->CrossPreview;

  // Not a movie: nothing changes, no message, no second window.
  testsupport::ScopedResponder responder;
  App()->Event_OpenDocument(Item(text));
  EXPECT_EQ(window->inputFile->Name(), "second.mkv");
  EXPECT_EQ(window->CrossPreview, faces);
  EXPECT_TRUE(responder->messages.empty());
  EXPECT_EQ(wndSkybox(), window);
  EXPECT_EQ(gui::OpenWindows().size(), 1u);
}

TEST_F(StartupTest, ApplicationEnablesAboutOnEveryPass) {
  for (int pass = 0; pass < 2; ++pass) {
    AppAbout()->Enabled = false;
    App()->RunEnableMenuItems();
    EXPECT_TRUE(AppAbout()->Enabled);
  }
  EXPECT_EQ(AppAbout(), wndSkybox()->AppAbout());
}

TEST_F(StartupTest, CtrlOOpensTheLoadDialogWhicheverTabIsInFront) {
  class wndSkybox* window = wndSkybox();
  ASSERT_TRUE(testsupport::WaitExposed(window->Widget()));
  // Shortcuts of a window's menu bar reach it while it is the active window.
  window->Widget()->activateWindow();
  ASSERT_TRUE(testsupport::PumpUntil([&] { return window->Widget()->isActiveWindow(); }));
  auto& tabs = window->Control<gui::TabPanel>("TabPanel1");
  for (int tab = 0; tab < 3; ++tab) {
    SCOPED_TRACE(tab);
    tabs.SetValue(tab);
    testsupport::Pump(20);
    // The focus in a field on the "Faces" page, or in the base name beside the tabs.
    QWidget* focus = tab == 2 ? window->Control("skySuffix", 3).Widget()
                              : window->Control("fldBaseName").Widget();
    testsupport::ScopedResponder responder;
    testsupport::Key(focus, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(responder->requests.size(), 1u);
    EXPECT_EQ(responder->requests[0].kind, "open");
    EXPECT_EQ(responder->requests[0].title, "Load Movie");
    EXPECT_EQ(responder->requests[0].prompt, "Select a movie file...");
    EXPECT_EQ(responder->requests[0].fileType, "quicktime");
  }
  tabs.SetValue(0);
}

// File > About Zenithor, clicked in the main window's menu bar, shows the about box
// (modally, so it is looked at and closed from within its own loop).
TEST_F(StartupTest, AboutItemShowsTheAboutBox) {
  class wndSkybox* window = wndSkybox();
  ASSERT_TRUE(testsupport::WaitExposed(window->Widget()));
  window->Widget()->activateWindow();
  ASSERT_TRUE(testsupport::PumpUntil([&] { return window->Widget()->isActiveWindow(); }));
  auto* bar = window->Widget()->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  QMenu* file = nullptr;
  for (QAction* action : bar->actions()) {
    if (action->text() == "&File") file = action->menu();
  }
  ASSERT_NE(file, nullptr);
  QAction* about = nullptr;
  for (QAction* action : file->actions()) {
    if (action->text() == "About Zenithor") about = action;
  }
  ASSERT_NE(about, nullptr);

  // Polls for a shown about box while the click runs; closes it once seen.
  class wndAbout* shown = nullptr;
  Qt::WindowModality modality = Qt::NonModal;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (gui::Window* open : gui::OpenWindows()) {
      auto* box = dynamic_cast<class wndAbout*>(open);
      if (box != nullptr && box->Widget() != nullptr && box->Widget()->isVisible()) {
        shown = box;
        modality = box->Widget()->windowModality();
        poll.stop();
        box->Close();
        return;
      }
    }
  });
  poll.start();
  file->popup(window->Widget()->mapToGlobal(QPoint(10, 10)));
  ASSERT_TRUE(testsupport::WaitExposed(file));
  QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(about).center());
  testsupport::PumpUntil([&] { return shown != nullptr; }, 3000);
  poll.stop();
  while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  EXPECT_NE(shown, nullptr) << "no about box after File > About Zenithor";
  EXPECT_EQ(modality, Qt::ApplicationModal);
  EXPECT_EQ(gui::OpenWindows().size(), 1u);
}

// Closing the main window ends the program with status 0, whatever was done before.
TEST(StartupDeathTest, ClosingTheMainWindowExitsWithZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        _InitFileTypes();
        _NewAppInstance();
        _ApplicationAddMenuHandlers();
        _MakeDefaultView();
        wndSkybox()->setMovie(Item(SolidMovie("close.mkv", 3)));
        QTimer::singleShot(0, [] { wndSkybox()->Widget()->close(); });
        gui::RunEventLoop();
        gui::ReleaseWindows();
        std::exit(gui::EndFramework());
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
