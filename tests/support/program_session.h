#pragma once
// The program's own start-up and end, for tests and benchmarks that run the real main
// window in their process: the steps that come before the main window, and the releases
// that follow the event loop, in the program's order.

namespace testsupport {

// Runs, once, the start-up steps that come before the main window: the file types, the
// application object with the shared menu bar, and its menu handlers. The framework must
// stand.
void StartProgram();
// Releases what start-up and the windows made, in the order the program's end releases
// it (the about pictures, the windows, the menu bar, the file types), while the
// framework still stands; nothing when StartProgram never ran.
void ReleaseProgram();

// The framework and the program's start-up for the life of this object: for programs
// (benchmarks) that have no framework of their own.
class ProgramSession {
 public:
  // Only argv[0] reaches the framework: the other arguments would be taken as files.
  explicit ProgramSession(char** argv);
  ~ProgramSession();
  ProgramSession(const ProgramSession&) = delete;
  ProgramSession& operator=(const ProgramSession&) = delete;

 private:
  int frameworkArgc_ = 1;  // the framework keeps a reference to it
};

}  // namespace testsupport
