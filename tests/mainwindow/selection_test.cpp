// Choosing a movie: the load button's dialog, cancelling, files that are no movie, the
// base name taken from the file's name, and files dropped on the window with the frame
// that shows while a drag is over it.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "mainwindow/wndskybox.h"
#include "platform/gui/controls.h"
#include "platform/gui/system.h"
#include "platform/movie/player/movie_player.h"
#include "tests/mainwindow/mainwindow_fixture.h"

namespace {

using namespace mwtest;

class Selection : public testing::Test {
 protected:
  void SetUp() override { window = FreshWindow(); }

  gui::EditField& BaseName() { return window->Control<gui::EditField>("fldBaseName"); }
  QString MovieName() { return window->Control<gui::StaticText>("txtMovieName").Text(); }
  void ClickLoad() {
    testsupport::Click(window->Control<gui::PushButton>("btnLoadMovie").Widget());
  }

  // A drag of `urls` entering the window, then either dropped or leaving.
  void DragEnter(const QList<QUrl>& urls) {
    mime_.setUrls(urls);
    QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &mime_, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window->ContentWidget(), &enter);
    QDragMoveEvent move(QPoint(310, 210), Qt::CopyAction, &mime_, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window->ContentWidget(), &move);
  }
  void Drop() {
    QDropEvent drop(QPointF(310, 210), Qt::CopyAction, &mime_, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window->ContentWidget(), &drop);
  }
  void DragLeave() {
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(window->ContentWidget(), &leave);
  }

  // The pixels along the window's edges, 4 deep, that show the highlight colour, and
  // how many there are in all.
  std::pair<int, int> FramePixels() {
    const QImage shot = Grab(*window);
    const QRgb highlight = gui::HighlightColor().rgb();
    int lit = 0, all = 0;
    for (int y = 0; y < shot.height(); ++y) {
      for (int x = 0; x < shot.width(); ++x) {
        const bool edge = x < 4 || y < 4 || x >= shot.width() - 4 || y >= shot.height() - 4;
        if (!edge) continue;
        ++all;
        if (ColourDistance(shot.pixel(x, y), highlight) <= 1) ++lit;
      }
    }
    return {lit, all};
  }
  static QImage Grab(class wndSkybox& w) {
    return w.ContentWidget()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  }

  ScopedResponder responder;
  class wndSkybox* window = nullptr;

 private:
  QMimeData mime_;
};

QUrl Url(const std::filesystem::path& path) {
  return QUrl::fromLocalFile(QString::fromStdString(path.string()));
}

// The base name is the file's name without its last "." and what follows, selected
// whole, with the focus.
struct NameCase {
  const char* file;
  const char* base;
};

class BaseNames : public Selection, public testing::WithParamInterface<NameCase> {};

TEST_P(BaseNames, TheFileNameGivesTheSelectedBaseName) {
  const NameCase c = GetParam();
  window->setMovie(Item(CopyAs(SlotMovie(), c.file)));
  EXPECT_EQ(MovieName(), c.file);
  EXPECT_EQ(BaseName().Text(), c.base);
  EXPECT_EQ(BaseName().SelStart(), 0);
  EXPECT_EQ(BaseName().LineEdit()->selectedText(), c.base) << "the whole field is selected";
  EXPECT_EQ(window->ContentWidget()->focusWidget(), BaseName().LineEdit());
  EXPECT_TRUE(window->CrossPreview) << "the movie was processed";
  EXPECT_TRUE(responder->messages.empty()) << Joined(responder->messages);
}

// What the movie-name label draws: the name as it stands (an "&" is no access key), and a
// name wider than the label with its middle elided, so its start and its extension show.
TEST_F(Selection, TheMovieNameShowsAsItStandsAndLongNamesLoseTheirMiddle) {
  auto* label = qobject_cast<QLabel*>(window->Control<gui::StaticText>("txtMovieName").Widget());
  ASSERT_NE(label, nullptr);
  const struct {
    const char* file;
    bool elided;
  } cases[] = {{"Tom && Jerry.mp4", false}, {"h264_audio_1280x720.mp4", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    window->setMovie(Item(CopyAs(SlotMovie(), c.file)));
    EXPECT_EQ(MovieName(), c.file) << "the caption stays whole";
    const int room = label->contentsRect().width();
    QString expected = c.file;
    EXPECT_EQ(label->fontMetrics().horizontalAdvance(expected) > room, c.elided);
    if (c.elided) {
      expected = label->fontMetrics().elidedText(expected, Qt::ElideMiddle, room);
      EXPECT_TRUE(expected.startsWith("h264_") && expected.endsWith(".mp4"))
          << expected.toStdString();
    }
    // A plain label showing `expected`, which fits, draws what the user must see.
    QLabel reference;
    reference.setTextFormat(Qt::PlainText);
    reference.setFont(label->font());
    reference.setPalette(label->palette());
    reference.setAlignment(label->alignment());
    reference.resize(label->size());
    reference.setText(expected);
    const QImage shown = label->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage wanted = reference.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown, wanted) << "the label does not show " << expected.toStdString();
  }
}

// The Edit menu, opened with a click on the menu bar while the loaded movie's base name is
// selected in "Base Name": the items that act on a selection are enabled, Undo and Paste
// are not (nothing to undo, nothing on the clipboard); Copy copies the base name.
TEST_F(Selection, TheEditMenuActsOnTheSelectedBaseName) {
  QGuiApplication::clipboard()->clear();
  window->setMovie(Item(CopyAs(SlotMovie(), "sky clip.mov")));
  ASSERT_EQ(BaseName().LineEdit()->selectedText(), "sky clip");
  auto* bar = window->Widget()->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  QAction* editTitle = nullptr;
  for (QAction* action : bar->actions()) {
    if (action->text() == "&Edit") editTitle = action;
  }
  ASSERT_NE(editTitle, nullptr);
  QMenu* edit = editTitle->menu();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(editTitle).center());
  ASSERT_TRUE(PumpUntil([&] { return edit->isVisible(); }));
  QStringList enabled;
  for (QAction* action : edit->actions()) {
    if (!action->isSeparator() && action->isEnabled()) enabled << action->text();
  }
  EXPECT_EQ(enabled, QStringList({"Cu&t", "&Copy", "&Delete", "Select &All"}));
  QAction* copy = edit->actions().at(3);
  ASSERT_EQ(copy->text(), "&Copy");
  QTest::mouseClick(edit, Qt::LeftButton, {}, edit->actionGeometry(copy).center());
  ASSERT_TRUE(PumpUntil([&] { return !edit->isVisible(); }));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "sky clip");
  EXPECT_EQ(BaseName().Text(), "sky clip");
}

INSTANTIATE_TEST_SUITE_P(Files, BaseNames,
                         testing::Values(NameCase{"clip.mov", "clip"},
                                         NameCase{"my.clip.mov", "my.clip"},
                                         NameCase{"clip", "clip"}, NameCase{"clip.", "clip"},
                                         NameCase{".mov", ""},
                                         NameCase{"été à Zürich.mkv", "été à Zürich"}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(Selection, TheLoadButtonAsksForAMovieAndLoadsIt) {
  responder->answers.push_back(Item(SlotMovie()));
  ClickLoad();
  ASSERT_EQ(responder->requests.size(), 1u);
  const auto& request = responder->requests[0];
  EXPECT_EQ(request.kind, "open");
  EXPECT_EQ(request.title, "Load Movie");
  EXPECT_EQ(request.prompt, "Select a movie file...");
  EXPECT_EQ(request.fileType, "quicktime");
  EXPECT_EQ(MovieName(), "slots.mkv");
  EXPECT_TRUE(window->CrossPreview);
  EXPECT_TRUE(window->Control<movie::MoviePlayer>("movPlayer").Visible());
}

// Cancelling the dialog, or choosing a file that is no movie, changes nothing and says
// nothing.
TEST_F(Selection, CancelOrANonMovieLeavesEverythingAsItWas) {
  window->setMovie(Item(SlotMovie()));
  BaseName().SetText("edited");
  const auto faces = window->SkyImage;
  const auto cross = window->CrossPreview;
  const auto input = window->inputFile;
  SheetWatcher watcher;

  ClickLoad();  // nothing queued: cancelled
  responder->answers.push_back(Item(TextFile()));
  ClickLoad();
  EXPECT_EQ(responder->requests.size(), 2u);
  EXPECT_EQ(watcher.sheetsShown, 0) << "no run started";
  EXPECT_EQ(window->inputFile, input);
  EXPECT_EQ(window->SkyImage, faces);
  EXPECT_EQ(window->CrossPreview, cross);
  EXPECT_EQ(MovieName(), "slots.mkv");
  EXPECT_EQ(BaseName().Text(), "edited");
  EXPECT_TRUE(responder->messages.empty()) << Joined(responder->messages);
}

TEST_F(Selection, OfThreeDroppedFilesOnlyTheFirstIsLoaded) {
  const auto first = CopyAs(OtherSlotMovie(), "first.mkv");
  DragEnter({Url(first), Url(CopyAs(SlotMovie(), "second.mkv")), Url(SolidMovie())});
  Drop();
  EXPECT_EQ(MovieName(), "first.mkv");
  EXPECT_EQ(window->inputFile->NativePath(), first);
  ASSERT_TRUE(window->SkyImage[2]);
  EXPECT_EQ(Straight(*window->SkyImage[2]).pixel(10, 10), OtherSlotPixel(2, 10, 10));
  EXPECT_TRUE(responder->messages.empty()) << Joined(responder->messages);
}

TEST_F(Selection, ADropReplacesTheLoadedMovie) {
  window->setMovie(Item(SlotMovie()));
  const auto before = window->SkyImage;
  const int litBefore = FramePixels().first;
  DragEnter({Url(OtherSlotMovie())});
  Drop();
  EXPECT_EQ(FramePixels().first, litBefore) << "the run's redraw removed the frame";
  EXPECT_EQ(MovieName(), "other-slots.mkv");
  EXPECT_EQ(BaseName().Text(), "other-slots");
  for (int face = 0; face < 6; ++face) {
    ASSERT_TRUE(window->SkyImage[face]);
    EXPECT_NE(window->SkyImage[face], before[face]);
    EXPECT_EQ(Straight(*window->SkyImage[face]).pixel(5, 7), OtherSlotPixel(face, 5, 7));
  }
}

TEST_F(Selection, ADragShowsTheFrameWhileItIsOverTheWindow) {
  const auto [litBefore, all] = FramePixels();
  EXPECT_LT(litBefore, all / 10);
  DragEnter({Url(SlotMovie())});
  EXPECT_EQ(FramePixels().first, all) << "a 4-pixel frame in the highlight colour";
  DragLeave();
  EXPECT_EQ(FramePixels().first, litBefore);
  EXPECT_FALSE(window->inputFile);
}

// A drop that loads nothing, or ends without a complete run, leaves no frame behind.
TEST_F(Selection, ADropThatLoadsNothingLeavesNoFrame) {
  const auto [litBefore, all] = FramePixels();
  const struct {
    const char* what;
    QList<QUrl> urls;
  } drops[] = {
      {"a text file", {Url(TextFile())}},
      {"a web address first", {QUrl("https://example.com/clip.mov"), Url(SlotMovie())}},
      {"a sound file", {Url(AudioOnlyFile())}},
      {"an undecodable movie", {Url(UndecodableMovie())}},
  };
  for (const auto& d : drops) {
    DragEnter(d.urls);
    EXPECT_EQ(FramePixels().first, all) << d.what;
    Drop();
    EXPECT_EQ(FramePixels().first, litBefore) << d.what;
  }
  EXPECT_EQ(MovieName(), "undecodable.mkv");
  // Only the movie that failed to process says so.
  EXPECT_EQ(responder->messages,
            std::vector<QString>{"Error! Could not process movie: undecodable.mkv"});
}

}  // namespace
