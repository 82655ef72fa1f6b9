// The Option key (Alt) held on the real keyboard of the X server: the load button's
// caption follows it, and the open dialog's filter is chosen by the key's state when the
// button acts. The key is held for the whole display, which each test program has to
// itself.

#include <gtest/gtest.h>

#include <cstdlib>

#include "mainwindow/wndskybox.h"
#include "platform/gui/controls.h"
#include "platform/gui/system.h"
#include "tests/mainwindow/mainwindow_fixture.h"

namespace {

using namespace mwtest;

void ReleaseAlt() { (void)std::system("xdotool keyup alt"); }

// Holds Alt down on the X server's keyboard for its lifetime.
class AltHeld {
 public:
  AltHeld() {
    std::atexit(ReleaseAlt);  // also when a failed assertion ends the program
    held_ = std::system("xdotool keydown alt") == 0 &&
            PumpUntil([] { return gui::Keyboard::AsyncOptionKey(); }, 3000);
  }
  ~AltHeld() {
    ReleaseAlt();
    PumpUntil([] { return !gui::Keyboard::AsyncOptionKey(); }, 3000);
  }
  AltHeld(const AltHeld&) = delete;
  AltHeld& operator=(const AltHeld&) = delete;
  bool Held() const { return held_; }

 private:
  bool held_ = false;
};

class OptionKey : public testing::Test {
 protected:
  void SetUp() override {
    ReleaseAlt();
    window = FreshWindow();
  }
  void TearDown() override { ReleaseAlt(); }

  gui::PushButton& Load() { return window->Control<gui::PushButton>("btnLoadMovie"); }

  ScopedResponder responder;
  class wndSkybox* window = nullptr;
};

TEST_F(OptionKey, TheCaptionFollowsTheKey) {
  EXPECT_EQ(Load().Caption(), "Load Movie...");
  {
    AltHeld alt;
    ASSERT_TRUE(alt.Held()) << "xdotool could not hold Alt down";
    // A tick every 200 ms; the bound leaves room for a busy machine.
    EXPECT_TRUE(PumpUntil([&] { return Load().Caption() == "Load Any File..."; }, 1500));
  }
  EXPECT_TRUE(PumpUntil([&] { return Load().Caption() == "Load Movie..."; }, 1500));
}

TEST_F(OptionKey, TheKeyAtTheMomentOfTheActionChoosesTheFilter) {
  // With the timer stopped the caption lags behind the key for good: the key decides.
  window->Control<gui::Timer>("tmrOptionKey").SetMode(gui::Timer::kModeOff);
  window->setMovie(Item(SlotMovie()));
  const auto faces = window->SkyImage;
  {
    AltHeld alt;
    ASSERT_TRUE(alt.Held()) << "xdotool could not hold Alt down";
    responder->answers.push_back(Item(TextFile()));  // any file may be chosen: not a movie
    testsupport::Click(Load().Widget());
    EXPECT_EQ(Load().Caption(), "Load Movie...");
  }
  responder->answers.push_back(nullptr);
  testsupport::Click(Load().Widget());

  ASSERT_EQ(responder->requests.size(), 2u);
  EXPECT_EQ(responder->requests[0].fileType, "anything");
  EXPECT_EQ(responder->requests[1].fileType, "quicktime");
  for (const auto& request : responder->requests) {
    EXPECT_EQ(request.title, "Load Movie");
    EXPECT_EQ(request.prompt, "Select a movie file...");
  }
  // The file that is no movie changed nothing and said nothing.
  EXPECT_EQ(window->Control<gui::StaticText>("txtMovieName").Text(), "slots.mkv");
  EXPECT_EQ(window->SkyImage, faces);
  EXPECT_TRUE(responder->messages.empty()) << Joined(responder->messages);
}

}  // namespace
