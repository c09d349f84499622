// The program ends on SIGTERM within its patience whatever window a person has
// open: each open dialog ends as if cancelled, and the program shuts down.
#include <signal.h>

#include <string>

#include <gtest/gtest.h>

#include "screen_session.h"

namespace {

class ExitOnScreen : public qvtest::ScreenTest {
 protected:
  ExitOnScreen() : ScreenTest({.folder = "qvexit"}) {}
};

struct OpenWindow {
  const char* title;
  int menuX, itemX, itemY;  // where on the panel's menu bar and in its menu
};

TEST_F(ExitOnScreen, ATerminationEndsTheProgramWhateverDialogIsOpen) {
  const OpenWindow kWindows[] = {
      {"Options", 130, 135, 63},       // a property sheet in a frame window
      {"Style Wizard", 130, 135, 82},  // a wizard
      {"Open Report", 20, 40, 205},    // a common dialog
  };
  for (const OpenWindow& w : kWindows) {
    SCOPED_TRACE(w.title);
    const unsigned long panel = StartToPanel();
    ASSERT_NE(panel, 0u) << program_->Output();
    ASSERT_NE(OpenFromMenu(panel, w.menuX, w.itemX, w.itemY, w.title, "0.5"), 0u) << program_->Output();
    program_->Signal(SIGTERM);
    // A program that never ends is killed by the fixture at the test's end.
    ASSERT_TRUE(program_->WaitForOutput("Start-up step: shutdown", kPatience)) << program_->Output();
    EXPECT_TRUE(WaitUntilClosed(w.title));
    EXPECT_EQ(program_->Wait(), 0) << program_->Output();
    program_.reset();
  }
}

}  // namespace
