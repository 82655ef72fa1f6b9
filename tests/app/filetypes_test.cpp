// The three file types: their fields, their registration by name and how files match.

#include <gtest/gtest.h>

#include "app/imagetypes.h"
#include "app/movietypes.h"
#include "platform/gui/filetype.h"

namespace {

class FileTypesTest : public ::testing::Test {
 protected:
  // Each test starts from freshly made types; TearDown drops the static references so the next
  // test builds them again.
  void SetUp() override {
    MovieTypes::_Initialize();
    ImageTypes::_Initialize();
  }
  void TearDown() override {
    // The last test expects that after these resets none of the three names is found any more.
    MovieTypes::pQuicktimeFile.reset();
    MovieTypes::pAnyFile.reset();
    ImageTypes::pPng.reset();
  }
};

TEST_F(FileTypesTest, FieldsAreExactlyAsDesigned) {
  struct Expected {
    gui::FileTypeRef type;
    const char* name;
    const char* extensions;
    const char* macType;
    const char* macCreator;
  };
  // Quicktime extensions are listed without dots, the png one with a dot, and "*" stands for any
  // file.
  const Expected types[] = {
      {MovieTypes::QuicktimeFile(), "quicktime", "mov,qt,mpg,mpeg,mp4", "MooV", "????"},
      {MovieTypes::AnyFile(), "anything", "*", "????", "????"},
      {ImageTypes::pPng, "image/png", ".png", "PNGf", "ogle"},
  };
  for (const Expected& e : types) {
    ASSERT_TRUE(e.type) << e.name;
    EXPECT_EQ(e.type->Name, e.name);
    EXPECT_EQ(e.type->Extensions, e.extensions);
    EXPECT_EQ(e.type->MacType, e.macType);
    EXPECT_EQ(e.type->MacCreator, e.macCreator);
    // Registered under its name: later code finds the very object by the name alone.
    EXPECT_EQ(gui::FindFileType(e.name), e.type);
  }
}

TEST_F(FileTypesTest, AccessorsReturnTheStoredObjectEveryTime) {
  EXPECT_EQ(MovieTypes::QuicktimeFile(), MovieTypes::QuicktimeFile());
  // The accessor hands back the very object held in the static field, not a copy.
  EXPECT_EQ(MovieTypes::QuicktimeFile().get(), MovieTypes::pQuicktimeFile.get());
  EXPECT_EQ(MovieTypes::AnyFile(), MovieTypes::AnyFile());
  EXPECT_NE(MovieTypes::AnyFile(), MovieTypes::QuicktimeFile());
}

TEST_F(FileTypesTest, MatchingFilesAgainstTypes) {
  struct Case {
    const char* file;
    bool quicktime;
    bool anything;
  };
  // Matching ignores case and looks only at the final extension. For example, "my.clip.mp4"
  // matches but "a.mov.bak" does not. A name with no dot never matches quicktime, even the bare
  // "mov".
  const Case cases[] = {
      {"clip.mov", true, true}, {"CLIP.MOV", true, true}, {"a.qt", true, true},
      {"a.Mpg", true, true},    {"a.mpeg", true, true},   {"my.clip.mp4", true, true},
      {"a.mkv", false, true},   {"a.avi", false, true},   {"notes.txt", false, true},
      {"movie", false, true},   {"mov", false, true},     {"a.mov.bak", false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MovieTypes::QuicktimeFile()->Admits(c.file), c.quicktime) << c.file;
    EXPECT_EQ(MovieTypes::AnyFile()->Admits(c.file), c.anything) << c.file;
  }
  EXPECT_TRUE(ImageTypes::pPng->Admits("sky_cross.PNG"));
  EXPECT_FALSE(ImageTypes::pPng->Admits("sky_cross.jpg"));
}

TEST_F(FileTypesTest, RegistrationGoesWithTheLastReference) {
  // Drops the references mid-test; the framework's own TearDown then resets references that are
  // already empty.
  TearDown();
  EXPECT_FALSE(gui::FindFileType("quicktime"));
  EXPECT_FALSE(gui::FindFileType("anything"));
  EXPECT_FALSE(gui::FindFileType("image/png"));
}

}  // namespace
