// The first start on a screen: Yes to the log-file question, with only the
// monitoring plug-in installed (it does not look for log files), tells the
// user that nothing could look for them; once that is read, the panel shows.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "screen_session.h"

namespace fs = std::filesystem;

namespace {

constexpr char kCaption[] = "Log File Detection";
constexpr char kNothingLooks[] =
    "No log files were looked for: none of the installed plug-ins can look for log files.";

class FirstStartOnScreen : public qvtest::ScreenTest {
 protected:
  FirstStartOnScreen() : ScreenTest({.folder = "qvfirst", .modules = {QV_TEST_FAKE_PLUGIN}, .folders = {}}) {}
};

TEST_F(FirstStartOnScreen, YesToTheLogFileQuestionSaysWhatIsMissing) {
  fs::remove(Path("program") / "QUORVANE.INI");
  fs::remove(Path("program") / fs::path(QV_TEST_FAKE_PLUGIN).filename());
  Install(qvtest::kMonitoringPlugIn);
  Start();
  const unsigned long question = WaitForWindow(kCaption);
  ASSERT_NE(question, 0u) << program_->Output();
  // Yes: the left one of the two buttons centred at the foot of the box.
  const RECT box = server_->Geometry(question);
  const int middle = (box.left + box.right) / 2;
  ASSERT_EQ(Click(middle - 41, box.bottom - 26), 0);

  ASSERT_TRUE(program_->WaitForOutput(std::string("MessageBox [") + kCaption + "] " + kNothingLooks, kPatience))
      << program_->Output();
  const unsigned long told = WaitForWindow(kCaption);
  ASSERT_NE(told, 0u) << program_->Output();
  ASSERT_EQ(Key("Return"), 0);

  const unsigned long panel = WaitForPanel();
  ASSERT_NE(panel, 0u) << program_->Output();
  const std::string settings = ReadProgramFile("QUORVANE.INI");
  EXPECT_NE(settings.find("AutoDetectLogFiles=1"), std::string::npos) << settings;
  server_->AskToClose(panel);
  EXPECT_EQ(program_->Wait(), 0) << program_->Output();
}

}  // namespace
