/*
 * Start-up and release of the program around a test: one file-level flag makes StartProgram run
 * its three steps once and ReleaseProgram do nothing until they have run, and ProgramSession puts
 * both between the framework's start and end.
 */
#include "tests/support/program_session.h"

#include "app/imagetypes.h"
#include "app/menubar1.h"
#include "app/movietypes.h"
#include "app/startup.h"
#include "dialogs/wndabout.h"
#include "platform/gui/application.h"
#include "platform/gui/dialogs.h"

namespace testsupport {

namespace {
bool started = false;
}  // namespace

void StartProgram() {
  if (started) return;
  // The flag is set before the steps run, so a call made while they are still running returns at
  // once.
  started = true;
  _InitFileTypes();
  _NewAppInstance();
  _ApplicationAddMenuHandlers();
}

void ReleaseProgram() {
  if (!started) return;
  started = false;
  ReleaseAboutBoxPictures();
  gui::ReleaseWindows();
  MenuBar1::_implicitInstance.reset();
  MovieTypes::pQuicktimeFile.reset();
  MovieTypes::pAnyFile.reset();
  ImageTypes::pPng.reset();
}

ProgramSession::ProgramSession(char** argv) {
  gui::InitializeFramework(frameworkArgc_, argv);
  StartProgram();
}

ProgramSession::~ProgramSession() {
  ReleaseProgram();
  // The responder is cleared after the release and before the framework ends.
  gui::SetResponder(nullptr);
  gui::EndFramework();
}

}  // namespace testsupport
