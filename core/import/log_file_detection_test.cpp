// The first start's Yes to "Look for log files now?": every plug-in that
// looks for log files is asked; without one the user is told what is missing.
#include "log_file_detection.h"

#include <vector>

#include <gtest/gtest.h>

#include "plugin_host.h"
#include "qvplatform/ui_driver.h"

namespace {

std::vector<HWND> g_detected;
int Detect(HWND panel) {
  g_detected.push_back(panel);
  return PLUGIN_DONE;
}
FARPROC Detecting(int id) { return id == PF_MENU_COMMAND_5270 ? reinterpret_cast<FARPROC>(Detect) : nullptr; }
FARPROC NotDetecting(int) { return nullptr; }

TEST(LogFileDetection, PluginsThatLookAreAskedAndWithoutOneTheUserIsTold) {
  PluginEntry plugins[3]{};
  plugins[0].IsFunctionSupported = NotDetecting;
  plugins[0].next = &plugins[1];
  plugins[1].IsFunctionSupported = Detecting;
  plugins[1].next = &plugins[2];
  plugins[2].IsFunctionSupported = Detecting;
  g_pluginList = &plugins[0];
  const HWND panel =
      CreateWindowExA(0, "STATIC", "panel", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  {
    qvp::UiDriver driver;  // an unexpected message box is a problem
    EXPECT_EQ(DetectLogFiles(panel), 2);
    EXPECT_TRUE(driver.Problems().empty());
  }
  EXPECT_EQ(g_detected, (std::vector<HWND>{panel, panel}));

  plugins[0].next = nullptr;  // only a plug-in without the function
  for (PluginEntry* list : {&plugins[0], static_cast<PluginEntry*>(nullptr)}) {
    g_pluginList = list;
    qvp::UiDriver driver;
    driver.ExpectMessageBox(kNoLogFileDetectionText, IDOK);
    EXPECT_EQ(DetectLogFiles(panel), 0);
    EXPECT_TRUE(driver.Problems().empty()) << driver.Problems().front();
  }
  EXPECT_EQ(g_detected.size(), 2u);
  g_pluginList = nullptr;
  DestroyWindow(panel);
}

}  // namespace
