// The Options window cancelled on a screen: a user opens it from the Tools
// menu, looks at a module's pages and presses the sheet's Cancel; the window
// goes and nothing of the program's files, settings or registry has changed,
// whatever this machine has installed (an snmpd makes the SNMP page show).
#include <string>

#include <gtest/gtest.h>

#include "dialog_screen.h"

namespace {

using qvtest::Control;
using qvtest::ControlDump;

constexpr int kCancel = 2;

class OptionsCancelOnScreen : public qvtest::DialogScreenTest {
 protected:
  OptionsCancelOnScreen() : DialogScreenTest({.folder = "qvoptcancel", .modules = qvtest::kMonitoringPlugIn}) {}

  // A visible, enabled control of class `cls` with id `id` in the Options window, once it shows.
  bool Find(const char* cls, int id, Control* out) {
    ControlDump d;
    const auto match = [&](const ControlDump& x) {
      for (const Control& c : x.controls)
        if (c.Is(cls) && c.id == id && c.visible && c.enabled) {
          *out = c;
          return true;
        }
      return false;
    };
    return Await("Options", match, &d, 10);
  }

  bool Open(unsigned long panel) {
    PickMenuItem(panel, 130, 135, 63);
    return WaitForWindow("Options") != 0 && Find("button", kCancel, &cancel_);
  }

  Control cancel_;
};

TEST_F(OptionsCancelOnScreen, CancelClosesTheWindowAndSavesNothing) {
  const unsigned long panel = StartToPanel({Controls()});
  ASSERT_NE(panel, 0u) << program_->Output();
  const auto before = SavedFiles();

  // The first module's sheet, cancelled at once.
  ASSERT_TRUE(Open(panel)) << program_->Output();
  ASSERT_EQ(ClickAt("Options", cancel_.Center()), 0);
  ASSERT_TRUE(WaitUntilClosed("Options")) << program_->Output();
  EXPECT_EQ(Changed(before, SavedFiles()), std::vector<std::string>{});

  // Again, the monitoring module's sheet shown by its button on the bar, then Cancel.
  ASSERT_TRUE(Open(panel)) << program_->Output();
  Control module;
  ASSERT_TRUE(Find("qvui_cwindow", 2, &module));
  ASSERT_EQ(ClickAt("Options", module.Center()), 0);
  ASSERT_TRUE(Await("Options", [](const ControlDump& x) {
    for (const Control& c : x.controls)
      if (c.Is("#32770") && c.visible && c.text.rfind("Monitoring and Alerting", 0) == 0) return true;
    return false;
  }));
  ASSERT_TRUE(Find("button", kCancel, &cancel_));
  ASSERT_EQ(ClickAt("Options", cancel_.Center()), 0);
  ASSERT_TRUE(WaitUntilClosed("Options")) << program_->Output();
  EXPECT_EQ(Changed(before, SavedFiles()), std::vector<std::string>{});
}

}  // namespace
