#pragma once
// The one main of GUI test programs (zen_gui_test_main): GoogleTest inside the framework,
// on the X server that ctest starts for the program (own-display.sh). A program whose
// process needs something before the framework starts (a home folder of its own, a sound
// server) gives it here; what the framework must stand for, a GoogleTest environment
// sets up.

#include <functional>

namespace testsupport {

// What main runs before the framework starts. It returns what main runs after the
// framework has ended (nothing when empty); an exception from it fails the program with
// its message. Given once, from a static initialiser:
//   [[maybe_unused]] const bool kGiven = testsupport::BeforeFramework([] { ...; return ...; });
using Prologue = std::function<std::function<void()>()>;
bool BeforeFramework(Prologue prologue);

}  // namespace testsupport
