// Host callback 15: CreateReport hands its six values to the report engine
// unchanged and answers its result; without the engine it answers "general
// error". Nobody changes the current directory.
#include "report_engine.h"

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "analysis_status.h"
#include "app_globals.h"
#include "host_tables.h"
#include "progress_bar.h"
#include "qvplatform/ui_driver.h"
#include "test_strings.h"
#include "test_dir.h"

namespace {

struct Request {
  std::string control;
  std::string directory;
  std::string status;
  int files = 0;
};

char* Summary(void*, const char* token, int, int, char*, char* status) {
  static char title[] = "Nightly";
  std::strcpy(status, std::strcmp(token, "Var_Alert_Report_Title") == 0 ? "TOKEN RETREIVED SUCCESSFULLY"
                                                                          : "TOKEN WAS UNKNOWN");
  return title;
}
char* Property(void* request, int id) {
  auto* r = static_cast<Request*>(request);
  return id == 3 ? r->control.data() : r->directory.data();
}
int Status(void* request, int, int, const char* text, int) {
  static_cast<Request*>(request)->status = text;
  return 1;
}
int Files(void* request, int, const char*) {
  ++static_cast<Request*>(request)->files;
  return 1;
}

std::string Windows(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

class CreateReportTest : public ::testing::Test {
 protected:
  void TearDown() override { SetReportEngineFileForTests(nullptr); }
  TestDir dir_;
};

TEST_F(CreateReportTest, TheSixValuesReachTheEngineAndItsResultComesBack) {
  SetReportEngineFileForTests(QV_DIST_DIR "/libqv_report.so");
  dir_.write("frame.pl", "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>$[Var_Alert_Report_Title]"
                         "</title></head><body>\n@@BODY@@\n</body></html>\n");
  dir_.write("t.var", ".BLOCK Main\n<p>$(Var_Alert_Report_Title)</p>\n.ENDBLOCK\n");
  dir_.write("t.rpl", "");
  dir_.write("ALERT.WCT", "[General]\r\nSaveReportAs=" + Windows(dir_.file("report.htm")) +
                              "\r\nReportStyle=None\r\nReportLanguage=" + Windows(dir_.file("t.rpl")) +
                              "\r\nTemplateFile=" + Windows(dir_.file("t.var")) +
                              "\r\nReportFormat=HTML\r\n[Content]\r\nReportObjects=1\r\nObject1=Main\r\n");
  Request request{Windows(dir_.file("ALERT.WCT")), Windows(dir_.path().string()), "", 0};
  char before[1024] = "";
  GetCurrentDirectoryA(sizeof before, before);
  const auto create = reinterpret_cast<PFN_HostCreateReport>(HostCallbackAddress(HC_CREATE_REPORT));
  ASSERT_NE(create, nullptr);
  EXPECT_EQ(create(Windows(dir_.file("frame.pl")).c_str(), &request, Summary, Property, Status, Files), 0);
  EXPECT_NE(dir_.read("report.htm").find("<p><span class=\"Var_Alert_Report_Title\">Nightly</span></p>"),
            std::string::npos)
      << dir_.read("report.htm");
  EXPECT_EQ(request.status, "Creating Main...");
  EXPECT_EQ(request.files, 1);
  char after[1024] = "";
  GetCurrentDirectoryA(sizeof after, after);
  EXPECT_STREQ(before, after);

  // The engine's own answers come back unchanged: a template problem.
  dir_.write("t.var", ".BLOCK Main\n<p>$(Unknown)</p>\n.ENDBLOCK\n");
  EXPECT_EQ(CreateReport(Windows(dir_.file("frame.pl")).c_str(), &request, Summary, Property, Status, Files), 1);
}

// What the panel shows each time the engine reports to the plug-in: the
// status line and the bar's painted text.
std::vector<std::string> g_seen;
HWND g_panel = nullptr;
int g_cancelAt = 0;  // the plug-in's status call at which the user cancels (0: never)
int ShowingStatus(void* request, int, int, const char* text, int) {
  static_cast<Request*>(request)->status = text;
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  // Where the text crosses the fill's edge it is painted in two runs.
  std::string bar = qvp::driver::Painted(g_status.bar).JoinedText();
  bar = bar.substr(0, bar.find('\n'));
  g_seen.push_back(qvp::driver::Text(GetDlgItem(g_panel, kStatusFileId)) + " | " + bar);
  if (static_cast<int>(g_seen.size()) == g_cancelAt) CancelAnalysis(g_panel, nullptr);
  return 1;
}

// The engine finds the program's progress callbacks by name and the panel's
// status area follows the report: each object's text, the bar moving on, the
// switch to writing the output, and an empty bar at the end. A cancel from
// the panel stops the engine.
TEST_F(CreateReportTest, ThePanelShowsTheReportsProgressAndItsCancelStopsTheEngine) {
  SetReportEngineFileForTests(QV_DIST_DIR "/libqv_report.so");
  TestStrings strings({{9248, "Creating the report output..."}});
  RegisterProgressBarClass(GetModuleHandleA(nullptr));
  g_panel = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  for (int id : {kStatusFileId, kStatusLinesId, kStatusTimeId, kProgressFrameId}) {
    CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, id - 19200, 300, 20, g_panel,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }
  g_status = AnalysisStatus{};
  g_status.panel = g_panel;
  g_seen.clear();
  g_cancelAt = 0;

  dir_.write("frame.pl", "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>t</title></head>"
                         "<body>\n@@BODY@@\n</body></html>\n");
  dir_.write("t.var", ".BLOCK One\n<p>1</p>\n.ENDBLOCK\n.BLOCK Two\n<p>2</p>\n.ENDBLOCK\n"
                      ".BLOCK Three\n<p>3</p>\n.ENDBLOCK\n.BLOCK Four\n<p>4</p>\n.ENDBLOCK\n");
  dir_.write("t.rpl", "");
  dir_.write("ALERT.WCT", "[General]\r\nSaveReportAs=" + Windows(dir_.file("report.htm")) +
                              "\r\nReportStyle=None\r\nReportLanguage=" + Windows(dir_.file("t.rpl")) +
                              "\r\nTemplateFile=" + Windows(dir_.file("t.var")) +
                              "\r\nReportFormat=HTML\r\n[Content]\r\nReportObjects=4\r\nObject1=One\r\n"
                              "Object2=Two\r\nObject3=Three\r\nObject4=Four\r\n");
  Request request{Windows(dir_.file("ALERT.WCT")), Windows(dir_.path().string()), "", 0};
  const auto create = reinterpret_cast<PFN_HostCreateReport>(HostCallbackAddress(HC_CREATE_REPORT));
  ASSERT_NE(create, nullptr);
  EXPECT_EQ(create(Windows(dir_.file("frame.pl")).c_str(), &request, Summary, Property, ShowingStatus, Files), 0);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"Creating One... | ", "Creating Two... | 25%",
                                              "Creating Three... | 50%", "Creating Four... | 75%"}));
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  EXPECT_EQ(qvp::driver::Text(GetDlgItem(g_panel, kStatusFileId)), "Creating the report output...");
  EXPECT_EQ(qvp::driver::Painted(g_status.bar).JoinedText(), "");  // 100, then emptied

  // The user cancels from the panel during the second object: the engine
  // hears it at its next progress call and stops.
  g_seen.clear();
  g_cancelAt = 2;
  dir_.write("report.htm", "before");
  EXPECT_EQ(create(Windows(dir_.file("frame.pl")).c_str(), &request, Summary, Property, ShowingStatus, Files), 2);
  EXPECT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(dir_.read("report.htm"), "before");

  // A cancel left from before the report (the user opened a menu while
  // nothing ran) does not stop a report started later.
  g_seen.clear();
  g_cancelAt = 0;
  g_status.cancelRequested = true;
  EXPECT_EQ(create(Windows(dir_.file("frame.pl")).c_str(), &request, Summary, Property, ShowingStatus, Files), 0);
  EXPECT_EQ(g_seen.size(), 4u);
  EXPECT_FALSE(g_status.cancelRequested);

  // A report on another thread (a plug-in's background report) leaves the
  // status area, which belongs to the thread of the program's windows, alone.
  g_seen.clear();
  g_cancelAt = 0;
  SetWindowTextA(GetDlgItem(g_panel, kStatusFileId), "idle");
  g_app.hiddenWindow = g_panel;
  int result = -1;
  std::thread worker([&] {
    result = create(Windows(dir_.file("frame.pl")).c_str(), &request, Summary, Property, Status, Files);
  });
  worker.join();
  g_app.hiddenWindow = nullptr;
  EXPECT_EQ(result, 0);
  EXPECT_EQ(qvp::driver::Text(GetDlgItem(g_panel, kStatusFileId)), "idle");

  DestroyWindow(g_panel);
  g_status = AnalysisStatus{};
  UnregisterProgressBarClass(GetModuleHandleA(nullptr));
}

TEST_F(CreateReportTest, WithoutTheEngineEveryReportIsAGeneralError) {
  SetReportEngineFileForTests("no_such_engine.so");
  Request request;
  EXPECT_EQ(CreateReport("qv_report.pl", &request, Summary, Property, Status, Files), kReportEngineGeneralError);
  EXPECT_EQ(request.files, 0);
}

}  // namespace
