// The tests run inside the framework on the real X server that the test script starts.

#include <gtest/gtest.h>

#include "platform/gui/application.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Every argument left would be taken as a file for the application.
  int frameworkArgc = 1;
  gui::InitializeFramework(frameworkArgc, argv);
  const int result = RUN_ALL_TESTS();
  gui::EndFramework();
  return result;
}
