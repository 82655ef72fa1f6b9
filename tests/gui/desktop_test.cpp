// The real dialogs and message boxes as a person sees them: readable file filters that
// match extensions in any case, the program's name and icon on every box, the warning
// icon on an "Error! " box, and a home folder left as it was found.
//
// Its own main: HOME points at an empty folder before the framework starts.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <set>

#include "platform/gui/application.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/filetype.h"
#include "platform/gui/identity.h"
#include "tests/support/gui_input.h"
#include "tests/support/gui_test_main.h"
#include "tests/support/scratch_folder.h"

#ifndef ZENITHOR_ICON
#error "ZENITHOR_ICON must name the program's icon"
#endif

namespace {

QString homeFolder;  // the empty HOME of this run
QString fixtures;    // files of several extensions, in several cases

// The three types as the program registers them.
std::vector<gui::FileTypeRef> RegisterTypes() {
  std::vector<gui::FileTypeRef> types;
  const char* fields[][4] = {{"quicktime", "mov,qt,mpg,mpeg,mp4", "MooV", "????"},
                             {"anything", "*", "????", "????"},
                             {"image/png", ".png", "PNGf", "ogle"}};
  for (const auto& f : fields) {
    gui::FileTypeRef type = gui::NewFileType();
    type->Name = f[0];
    type->Extensions = f[1];
    type->MacType = f[2];
    type->MacCreator = f[3];
    type->ToText();
    types.push_back(type);
  }
  return types;
}

// Runs `inspect` on the modal widget of type T as soon as it shows, then lets `close`
// end it. Fails the test when none shows.
template <class T>
void WhenShown(const std::function<void(T&)>& inspect) {
  auto* poll = new QTimer;
  poll->setInterval(20);
  QObject::connect(poll, &QTimer::timeout, [poll, inspect, tries = 0]() mutable {
    auto* shown = qobject_cast<T*>(QApplication::activeModalWidget());
    if (shown == nullptr || !shown->isVisible()) {
      if (++tries > 500) {
        ADD_FAILURE() << "no dialog showed";
        poll->deleteLater();
        poll->stop();
      }
      return;
    }
    poll->stop();
    poll->deleteLater();
    inspect(*shown);
  });
  poll->start();
}

// The names the dialog lists in the folder it shows.
std::set<QString> ListedNames(QFileDialog& dialog) {
  std::set<QString> names;
  auto* list = dialog.findChild<QListView*>("listView");
  if (list == nullptr) return names;
  const QModelIndex root = list->rootIndex();
  for (int row = 0; row < list->model()->rowCount(root); ++row) {
    names.insert(list->model()->index(row, 0, root).data().toString());
  }
  return names;
}

std::set<QString> ListedAfterLoading(QFileDialog& dialog, size_t expected) {
  std::set<QString> names;
  testsupport::PumpUntil([&] { return (names = ListedNames(dialog)).size() >= expected; }, 5000);
  testsupport::Pump(200);  // a file the filter should hide would show by now
  return ListedNames(dialog);
}

// Types a full path into the dialog's name field and presses Return, as a person would.
void Choose(QFileDialog& dialog, const QString& path) {
  auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(name, nullptr);
  name->setFocus();
  name->setText(path);
  QTest::keyClick(name, Qt::Key_Return);
}

QString FilterShown(QFileDialog& dialog) {
  auto* combo = dialog.findChild<QComboBox*>("fileTypeCombo");
  return combo != nullptr ? combo->currentText() : QString();
}

QString WindowProperty(QWidget& window, const char* property) {
  QProcess xprop;
  xprop.start("xprop", {"-id", QString::number(window.winId()), property});
  xprop.waitForFinished(5000);
  return QString::fromUtf8(xprop.readAllStandardOutput());
}

struct DesktopTest : ::testing::Test {
  std::vector<gui::FileTypeRef> types = RegisterTypes();
};

TEST_F(DesktopTest, TheOpenDialogShowsReadableFiltersAndMatchesAnyCase) {
  const struct {
    QString type;
    QString shown;
    std::set<QString> listed;
  } cases[] = {
      {"quicktime",
       "Movies (*.mov *.qt *.mpg *.mpeg *.mp4)",
       {"A.MOV", "b.mp4", "c.Mpeg", "d.qt", "e.MPG"}},
      {"anything",
       "All files (*)",
       {"A.MOV", "b.mp4", "c.Mpeg", "d.qt", "e.MPG", "notes.txt", "f.PNG"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type.toStdString());
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle(), "Load Movie");
      EXPECT_EQ(FilterShown(dialog), c.shown);
      dialog.setDirectory(fixtures);
      EXPECT_EQ(ListedAfterLoading(dialog, c.listed.size()), c.listed);
      Choose(dialog, fixtures + "/A.MOV");
    });
    const gui::FolderItemRef chosen =
        gui::Responder().OpenDialog("Load Movie", "Select a movie file...", c.type);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(QString::fromStdString(chosen->NativePath().filename().string()), "A.MOV");
  }
}

TEST_F(DesktopTest, TheSaveDialogShowsThePngTypeAndTheProposedName) {
  WhenShown<QFileDialog>([&](QFileDialog& dialog) {
    EXPECT_EQ(FilterShown(dialog), "PNG image (*.png)");
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "sky_cross.png");
    dialog.setDirectory(fixtures);
    EXPECT_EQ(ListedAfterLoading(dialog, 1), std::set<QString>{"f.PNG"});
    Choose(dialog, fixtures + "/sky_cross.png");
  });
  const gui::FolderItemRef chosen =
      gui::Responder().GetSaveFolderItem("image/png", "sky_cross.png");
  ASSERT_TRUE(chosen);
  EXPECT_EQ(QString::fromStdString(chosen->NativePath().string()), fixtures + "/sky_cross.png");

  WhenShown<QFileDialog>([&](QFileDialog& dialog) { Choose(dialog, fixtures); });
  EXPECT_TRUE(gui::Responder().SelectFolder());
}

// A desktop chooser (GTK's, or the portal's) is handed the same filter text: GTK shows the
// text before the first "(" and matches each pattern with case; the portal shows the
// label and matches the same patterns.
TEST_F(DesktopTest, ADesktopChooserGetsTheLabelAndCaseBlindPatterns) {
  // The form Qt's platform dialogs parse a name filter by.
  const QRegularExpression filterForm(
      R"(^(.*)\(([a-zA-Z0-9_.,*? +;#\-\[\]@\{\}/!<>\$%&=^~:\|]*)\)$)");
  const struct {
    QString type;
    QString gtkLabel;
    std::vector<QString> admitted, refused;
  } cases[] = {
      {"quicktime",
       "Movies",
       {"A.MOV", "b.mp4", "c.Mpeg", "d.qt", "e.MPG"},
       {"notes.txt", "f.PNG", "mov"}},
      {"anything", "All files", {"A.MOV", "notes.txt", "README"}, {}},
      {"image/png", "PNG image", {"f.PNG", "sky.png"}, {"A.MOV", "png"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type.toStdString());
    const gui::FileTypeRef type = gui::FindFileType(c.type);
    ASSERT_TRUE(type);
    const QString filter = type->DialogFilter();
    const QRegularExpressionMatch parsed = filterForm.match(filter);
    ASSERT_TRUE(parsed.hasMatch()) << filter.toStdString();
    EXPECT_EQ(parsed.captured(1).trimmed(), type->DialogLabel()) << "the portal's label";
    EXPECT_EQ(filter.left(filter.indexOf('(')).trimmed(), c.gtkLabel) << "GTK's label";
    const QStringList patterns = parsed.captured(2).split(' ', Qt::SkipEmptyParts);
    auto admits = [&](const QString& name) {
      for (const QString& pattern : patterns) {
        const QRegularExpression glob(QRegularExpression::wildcardToRegularExpression(
            pattern, QRegularExpression::UnanchoredWildcardConversion));
        if (QRegularExpression("^(?:" + glob.pattern() + ")$").match(name).hasMatch()) return true;
      }
      return false;
    };
    for (const QString& name : c.admitted) EXPECT_TRUE(admits(name)) << name.toStdString();
    for (const QString& name : c.refused) EXPECT_FALSE(admits(name)) << name.toStdString();
  }
}

TEST_F(DesktopTest, MessageBoxesCarryTheProgramsNameAndIconAndErrorsTheWarningIcon) {
  const struct {
    QString text;
    QMessageBox::Icon icon;
  } cases[] = {
      {"Error! Could not save file: sky_plusZ.png", QMessageBox::Warning},
      {"CoreImage Gaussian Blur failed. Requires OS X 10.4.", QMessageBox::NoIcon},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    WhenShown<QMessageBox>([&](QMessageBox& box) {
      EXPECT_EQ(box.text(), c.text);
      EXPECT_EQ(box.icon(), c.icon);
      ASSERT_TRUE(testsupport::WaitExposed(&box));
      // The title and the icon as the window system has them.
      const QString title = WindowProperty(box, "_NET_WM_NAME");
      EXPECT_TRUE(title.contains("= \"Zenithor\"")) << title.toStdString();
      const QString icon = WindowProperty(box, "_NET_WM_ICON");
      EXPECT_TRUE(icon.startsWith("_NET_WM_ICON(CARDINAL) =")) << icon.left(200).toStdString();
      box.accept();
    });
    gui::MsgBox(c.text);
  }
}

// Runs last: every dialog above has come and gone.
TEST_F(DesktopTest, ZzNothingWasWrittenToTheHomeFolder) {
  QStringList written;
  QDirIterator it(homeFolder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) written << it.next();
  EXPECT_TRUE(written.isEmpty()) << written.join(", ").toStdString();
}

void WriteFixtures() {
  for (const char* name : {"A.MOV", "b.mp4", "c.Mpeg", "d.qt", "e.MPG", "notes.txt", "f.PNG"}) {
    QFile file(fixtures + "/" + name);
    if (file.open(QIODevice::WriteOnly)) file.write("x");
  }
}

// An empty home folder of its own, named before the framework starts, and the files the
// dialogs show.
std::optional<testsupport::ScratchFolder> home;
std::optional<testsupport::ScratchFolder> files;

[[maybe_unused]] const bool kHomeGiven = testsupport::BeforeFramework([] {
  home.emplace("zenithor-home");
  files.emplace("zenithor-files");
  homeFolder = QString::fromStdString(home->Path().string());
  fixtures = QString::fromStdString(files->Path().string());
  setenv("HOME", home->Path().c_str(), 1);
  for (const char* name :
       {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
    unsetenv(name);
  }
  WriteFixtures();
  return [] {
    files.reset();
    home.reset();
  };
});

// The program's name and icon, which the dialogs show.
class ApplicationIdentity : public testing::Environment {
 public:
  void SetUp() override { gui::SetApplicationIdentity("Zenithor", ZENITHOR_ICON); }
};

[[maybe_unused]] testing::Environment* const kApplicationIdentity =
    testing::AddGlobalTestEnvironment(new ApplicationIdentity);

}  // namespace
