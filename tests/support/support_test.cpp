// The support library's own faults that would hide others': a trace diff that misplaces
// lines, and scratch folders left behind.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/event_trace.h"
#include "tests/support/scratch_folder.h"

namespace {

using testsupport::Trace;
using testsupport::TraceIs;

// The failure text of a trace comparison.
std::string DiffOf(const Trace& actual, const Trace& expected) {
  // TraceIs must fail here; the message's first line is dropped and the diff after it returned,
  // and without a newline npos + 1 wraps to 0, returning the whole message.
  const testing::AssertionResult result = TraceIs(actual, expected);
  EXPECT_FALSE(result);
  const std::string message = result.message();
  return message.substr(message.find('\n') + 1);
}

TEST(EventTrace, EqualTracesPass) {
  EXPECT_TRUE(TraceIs(Trace{"a", "b"}, {"a", "b"}));
  EXPECT_TRUE(TraceIs(Trace{}, {}));
}

TEST(EventTrace, ADiffShowsMissingExtraAndMovedLinesInPlace) {
  struct Case {
    Trace actual, expected;
    std::string diff;
  };
  // Diff lines read "  " for kept, "- " for expected but missing and "+ " for present but
  // unexpected; a swapped pair, as in the third case, shows as one line missing before the other
  // and extra after it.
  const Case cases[] = {
      {{"shown", "hidden"}, {"shown", "bar 1", "hidden"}, "  shown\n- bar 1\n  hidden\n"},
      {{"shown", "bar 1", "bar 1", "hidden"},
       {"shown", "bar 1", "hidden"},
       "  shown\n  bar 1\n+ bar 1\n  hidden\n"},
      {{"hidden", "shown"}, {"shown", "hidden"}, "- shown\n  hidden\n+ shown\n"},
      {{}, {"shown"}, "- shown\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(DiffOf(c.actual, c.expected), c.diff);
}

TEST(EventTrace, RepeatsOfTheLineBeforeAreLeftOut) {
  // Only runs collapse: a a b a a gives a b a, so a line that comes back later is kept.
  EXPECT_EQ(testsupport::WithoutRepeats({"a", "a", "b", "a", "a"}), (Trace{"a", "b", "a"}));
}

TEST(ScratchFolder, IsNewPrivateAndGoesWithEverythingInIt) {
  std::filesystem::path kept;
  {
    testsupport::ScratchFolder scratch("support test été");
    kept = scratch.Path();
    // Masking with 0777 drops the file-type bits, so the folder must be exactly owner-only.
    struct stat info {};
    ASSERT_EQ(stat(kept.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    const std::filesystem::path locked = scratch.NewFolder("locked");
    std::ofstream(locked / "file") << "x";
    // Owner-read alone takes away write and search on a folder that holds a file, which the
    // destructor must give back before it can delete it.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
    // The same name twice still gives a distinct folder, through the numbered prefix.
    EXPECT_NE(scratch.NewFolder("locked"), locked);
    testsupport::ScratchFolder other("support test été");
    EXPECT_NE(other.Path(), kept);
  }
  // Checked after the block closes, once the destructor has run.
  EXPECT_FALSE(std::filesystem::exists(kept));
}

}  // namespace
