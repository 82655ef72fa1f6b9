#include "tests/support/gui_test_main.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <exception>

#include "platform/gui/application.h"

namespace testsupport {

namespace {
Prologue& GivenPrologue() {
  static Prologue prologue;
  return prologue;
}
}  // namespace

bool BeforeFramework(Prologue prologue) {
  GivenPrologue() = std::move(prologue);
  return true;
}

}  // namespace testsupport

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Death tests start this program again to run one scenario each.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::function<void()> epilogue;
  if (const testsupport::Prologue& prologue = testsupport::GivenPrologue()) {
    try {
      epilogue = prologue();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "before the framework: %s\n", error.what());
      return 1;
    }
  }
  // Every argument left would be taken as a file for the application.
  int frameworkArgc = 1;
  gui::InitializeFramework(frameworkArgc, argv);
  const int result = RUN_ALL_TESTS();
  gui::ReleaseWindows();
  gui::EndFramework();
  if (epilogue) epilogue();
  return result;
}
