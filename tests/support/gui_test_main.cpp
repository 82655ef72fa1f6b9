// The main of GUI test programs: GoogleTest inside the framework, on the X server that
// ctest starts for the program (own-display.sh).

#include <gtest/gtest.h>

#include "platform/gui/application.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Death tests start this program again to run one scenario each.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Every argument left would be taken as a file for the application.
  int frameworkArgc = 1;
  gui::InitializeFramework(frameworkArgc, argv);
  const int result = RUN_ALL_TESTS();
  gui::ReleaseWindows();
  gui::EndFramework();
  return result;
}
