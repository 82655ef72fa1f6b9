// Saving the faces into a folder and the cross as one file: the names, the messages and
// their texts, folders that cannot be written, names that cannot be, cancelled dialogs,
// and the files read back pixel for pixel.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <map>
#include <string>

#include "mainwindow/wndskybox.h"
#include "platform/gui/controls.h"
#include "tests/mainwindow/mainwindow_fixture.h"

namespace {

using namespace mwtest;
namespace fs = std::filesystem;

// Names are sorted so a listing compares equal to an expected vector whatever order the directory
// yields them in. Subfolders are listed too, which the slash test relies on.
std::vector<std::string> Listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The whole file as raw bytes, used to prove that a file the code was not meant to touch still
// holds exactly what the test wrote.
std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The PNG file read back as straight ARGB; null when it does not read.
QImage ReadBack(const fs::path& file) {
  // The "PNG" format is forced, so the file must decode as PNG whatever its name says. The
  // conversion lets the read-back pixels be compared with the faces as straight, non-premultiplied
  // ARGB.
  QImage image(QString::fromStdString(file.string()), "PNG");
  return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32);
}

// A folder nobody may create files in while this object lives: made read-only for
// ordinary users, immutable for root (which read-only permissions do not stop).
class UnwritableFolder {
 public:
  explicit UnwritableFolder(const fs::path& path) : path_(path) {
    // For an ordinary user, mode 0555 takes write permission away from everyone. The early return
    // leaves fd_ at -1, which tells the destructor to restore the mode with chmod.
    if (geteuid() != 0) {
      ok_ = chmod(path.c_str(), 0555) == 0;
      return;
    }
    // For root, the directory itself is opened read-only, only to get a descriptor for the flag
    // ioctls.
    fd_ = open(path.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    // The current flags are read first, so that setting the immutable bit keeps every other flag
    // as it was. If they cannot be read or set here, Ok() reports false.
    ok_ = fd_ >= 0 && ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0;
    flags |= FS_IMMUTABLE_FL;
    ok_ = ok_ && ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
  }
  // A descriptor of 0 or more means the immutable path was taken, so only that bit is cleared
  // again. Otherwise mode 0755 is restored, so the folder can be changed after the test.
  ~UnwritableFolder() {
    if (fd_ >= 0) {
      int flags = 0;
      if (ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_IMMUTABLE_FL;
        ioctl(fd_, FS_IOC_SETFLAGS, &flags);
      }
      close(fd_);
    } else {
      chmod(path_.c_str(), 0755);
    }
  }
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;
  bool Ok() const { return ok_; }

 private:
  fs::path path_;
  int fd_ = -1;
  bool ok_ = false;
};

// The default suffixes in face index order (0 to 5), used to build the six expected messages in
// the order the faces are written.
const char* const kDefaultSuffixes[6] = {"_plusZ", "_minusX", "_minusZ",
                                         "_plusX", "_plusY",  "_minusY"};

class Saving : public testing::Test {
 protected:
  void SetUp() override { window = FreshWindow(); }

  // Runs the slot movie through the pipeline, so that all six faces and the cross exist before
  // anything is saved.
  void Process() { window->setMovie(Item(SlotMovie())); }
  gui::EditField& BaseName() { return window->Control<gui::EditField>("fldBaseName"); }
  gui::EditField& Suffix(int i) { return window->Control<gui::EditField>("skySuffix", i); }
  void SaveFacesInto(const fs::path& folder) {
    // The answer is queued before the click, so the folder dialog the click raises finds it
    // waiting.
    responder->answers.push_back(Item(folder));
    testsupport::Click(window->Control<gui::PushButton>("btnSave").Widget());
  }
  void SaveCrossAs(const gui::FolderItemRef& file) {
    responder->answers.push_back(file);
    testsupport::Click(window->Control<gui::PushButton>("btnSaveCross").Widget());
  }

  ScopedResponder responder;
  class wndSkybox* window = nullptr;
};

// File names from the base name and the suffixes as they stand, each file holding the
// face of its index at full size; with two equal names the higher face is written last.
struct NamesCase {
  // Gives the instantiated test its name.
  const char* what;
  const char* base;
  // Face index mapped to the text its suffix field is set to; faces not listed keep their default
  // suffix.
  std::map<int, const char*> suffixEdits;
  std::map<std::string, int> files;  // file name -> face it holds
};

class FaceNames : public Saving, public testing::WithParamInterface<NamesCase> {};

TEST_P(FaceNames, FacesAreWrittenUnderTheirNames) {
  const NamesCase& c = GetParam();
  Process();
  BaseName().SetText(c.base);
  // Suffixes are applied after the base name and inserted exactly as written: no separator is
  // added, so " back" yields "sky back.png" and "" yields "sky.png".
  for (const auto& [face, suffix] : c.suffixEdits) Suffix(face).SetText(suffix);
  const fs::path folder = NewFolder("faces");

  SaveFacesInto(folder);

  EXPECT_TRUE(responder->messages.empty()) << Joined(responder->messages);
  ASSERT_EQ(responder->requests.size(), 1u);
  EXPECT_EQ(responder->requests[0].kind, "folder");
  std::vector<std::string> expectedNames;
  for (const auto& [name, face] : c.files) expectedNames.push_back(name);
  // The std::map keys come out in std::string order, the same order Listing sorts into, so the two
  // vectors line up name by name.
  EXPECT_EQ(Listing(folder), expectedNames);
  for (const auto& [name, face] : c.files) {
    const QImage written = ReadBack(folder / name);
    // Each file must equal its face pixel for pixel. With equal suffixes, faces 1 and 3 both map
    // to sky_side.png, only five files remain, and the file holds face 3.
    EXPECT_EQ(written, Straight(*window->SkyImage[face])) << name << " should hold face " << face;
  }
}

INSTANTIATE_TEST_SUITE_P(Names, FaceNames,
                         testing::Values(NamesCase{"sky",
                                                   "sky",
                                                   {},
                                                   {{"sky_plusZ.png", 0},
                                                    {"sky_minusX.png", 1},
                                                    {"sky_minusZ.png", 2},
                                                    {"sky_plusX.png", 3},
                                                    {"sky_plusY.png", 4},
                                                    {"sky_minusY.png", 5}}},
                                         NamesCase{"EmptyBase",
                                                   "",
                                                   {},
                                                   {{"_plusZ.png", 0},
                                                    {"_minusX.png", 1},
                                                    {"_minusZ.png", 2},
                                                    {"_plusX.png", 3},
                                                    {"_plusY.png", 4},
                                                    {"_minusY.png", 5}}},
                                         NamesCase{"EditedAndEmptySuffix",
                                                   "sky",
                                                   {{2, " back"}, {4, ""}},
                                                   {{"sky_plusZ.png", 0},
                                                    {"sky_minusX.png", 1},
                                                    {"sky back.png", 2},
                                                    {"sky_plusX.png", 3},
                                                    {"sky.png", 4},
                                                    {"sky_minusY.png", 5}}},
                                         NamesCase{"EqualSuffixes",
                                                   "sky",
                                                   {{1, "_side"}, {3, "_side"}},
                                                   {{"sky_plusZ.png", 0},
                                                    {"sky_side.png", 3},
                                                    {"sky_minusZ.png", 2},
                                                    {"sky_plusY.png", 4},
                                                    {"sky_minusY.png", 5}}}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(Saving, TheLoopLetsBackgroundTasksRunAfterEachFace) {
  Process();
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  // A zero-interval timer fires each time the event loop gets to run. At least six ticks shows the
  // loop was pumped about once per face during the save.
  ticker.start(0);
  SaveFacesInto(NewFolder("yield"));
  ticker.stop();
  EXPECT_GE(ticks, 6);
}

TEST_F(Saving, AFolderThatCannotBeWrittenGivesOneMessageAndNoFile) {
  Process();
  BaseName().SetText("sky");
  const fs::path folder = NewFolder("locked");
  UnwritableFolder locked(folder);
  // Skips when neither the mode change nor the immutable flag took hold, since the test would then
  // prove nothing.
  if (!locked.Ok()) GTEST_SKIP() << "cannot make a folder unwritable here";
  SaveFacesInto(folder);
  // Exactly one message, naming only the folder's last path component, and not one per face.
  EXPECT_EQ(responder->messages,
            std::vector<QString>{"Error! Can't write to folder: " +
                                 QString::fromStdString(folder.filename().string())});
  EXPECT_TRUE(Listing(folder).empty());
}

// Names the file system refuses (longer than 255 bytes), and faces not made yet: each
// face fails on its own, with its own message, in order.
TEST_F(Saving, AWriterFailingForEveryFaceGivesSixMessages) {
  // In the first pass, 250 'x' plus a suffix plus ".png" is at least 250 + 6 + 4 = 260 bytes, over
  // the 255-byte limit. The second pass skips Process, so there are no faces to write.
  for (const bool processed : {true, false}) {
    SCOPED_TRACE(processed ? "names too long" : "no faces yet");
    // Each pass starts from a fresh window. The responder outlives both passes, so its messages
    // are cleared by hand.
    window = FreshWindow();
    responder->messages.clear();
    const QString base = processed ? QString(250, 'x') : QString("sky");
    if (processed) Process();
    BaseName().SetText(base);
    const fs::path folder = NewFolder("fail");
    SaveFacesInto(folder);
    std::vector<QString> expected;
    for (const char* suffix : kDefaultSuffixes) {
      expected.push_back("Error! Could not save file: " + base + suffix + ".png");
    }
    EXPECT_EQ(responder->messages, expected);
    EXPECT_TRUE(Listing(folder).empty());
  }
}

TEST_F(Saving, ANameWithASlashFailsAlone) {
  Process();
  BaseName().SetText("sky");
  // The slash turns face 2's name into "sky_a/b.png". sky_a is created first so that the path
  // would really resolve; the save must then refuse the name itself rather than fail on a missing
  // folder.
  Suffix(2).SetText("_a/b");
  const fs::path folder = NewFolder("slash");
  fs::create_directory(folder / "sky_a");
  SaveFacesInto(folder);
  EXPECT_EQ(responder->messages, std::vector<QString>{"Error! Could not save file: sky_a/b.png"});
  // The other five faces are still written: one bad name does not stop the loop.
  EXPECT_EQ(Listing(folder),
            (std::vector<std::string>{"sky_a", "sky_minusX.png", "sky_minusY.png", "sky_plusX.png",
                                      "sky_plusY.png", "sky_plusZ.png"}));
  EXPECT_TRUE(Listing(folder / "sky_a").empty()) << "nothing may be written into another folder";
}

TEST_F(Saving, CancelledOrNonFolderChoicesDoNothing) {
  Process();
  const fs::path folder = NewFolder("cancel");
  const fs::path file = folder / "a-file.png";
  std::ofstream(file) << "not a folder";
  // Three requests follow: a cancelled folder dialog, a plain file chosen where a folder is
  // expected, and a cancelled cross save. None of them writes a file or shows a message.
  responder->answers.push_back(nullptr);
  testsupport::Click(window->Control<gui::PushButton>("btnSave").Widget());
  SaveFacesInto(file);
  SaveCrossAs(nullptr);
  EXPECT_EQ(responder->requests.size(), 3u);
  EXPECT_TRUE(responder->messages.empty()) << Joined(responder->messages);
  EXPECT_EQ(Listing(folder), std::vector<std::string>{"a-file.png"});
  EXPECT_EQ(Bytes(file), "not a folder");
}

TEST_F(Saving, TheCrossIsOfferedUnderTheBaseNameAndWrittenWhole) {
  Process();
  BaseName().SetText("sky");
  const fs::path folder = NewFolder("cross");
  SaveCrossAs(Item(folder / "chosen.png"));
  // With an empty base name, the proposal becomes "_cross.png". This second dialog is cancelled,
  // so chosen.png stays the only file.
  BaseName().SetText("");
  SaveCrossAs(nullptr);

  ASSERT_EQ(responder->requests.size(), 2u);
  EXPECT_EQ(responder->requests[0].kind, "save");
  EXPECT_EQ(responder->requests[0].fileType, "image/png");
  EXPECT_EQ(responder->requests[0].proposedName, "sky_cross.png");
  EXPECT_EQ(responder->requests[1].proposedName, "_cross.png");
  EXPECT_TRUE(responder->messages.empty()) << Joined(responder->messages);
  EXPECT_EQ(Listing(folder), std::vector<std::string>{"chosen.png"});
  const QImage written = ReadBack(folder / "chosen.png");
  EXPECT_EQ(written.size(), QSize(4 * kSlotWidth, 3 * kSlotHeight));
  // The cross is 4 x 3 cells, and the comparison covers the clear cells as well as the six faces.
  EXPECT_EQ(written, Straight(*window->CrossPreview)) << "with its six clear cells";
}

TEST_F(Saving, AFailedCrossSaveLeavesTheOlderFileIntact) {
  // Before any run there is no cross to write.
  const fs::path folder = NewFolder("old");
  const fs::path old = folder / "old_cross.png";
  std::ofstream(old, std::ios::binary) << "the older file";
  // Without Process there is no cross, so saving over an existing file must fail and leave its
  // bytes and the folder unchanged.
  SaveCrossAs(Item(old));
  EXPECT_EQ(responder->messages, std::vector<QString>{"Error! Could not save file: old_cross.png"});
  EXPECT_EQ(Bytes(old), "the older file");
  EXPECT_EQ(Listing(folder), std::vector<std::string>{"old_cross.png"});
}

}  // namespace
