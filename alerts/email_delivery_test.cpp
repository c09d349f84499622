// E-mail alerts through the spool queue and the real mail library, against a
// scripted SMTP server on loopback: a 4xx or 5xx answer spools the alert again
// with its attempt count, the subject travels with the mail, and the program's
// settings file is left as it was.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "alert_queues.h"
#include "alert_runtime.h"
#include "alert_senders.h"
#include "qv_logstat.h"
#include "status_message.h"
#include "smtp_mail_control.h"
#include "scripted_smtp.h"
#include "test_files.h"

namespace {

// The error rows the "Alert Errors" window would show: "<message> <text> [<profile>]".
std::vector<std::string> g_errorRows;

LRESULT CALLBACK ErrorsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kStatusMessageEmail || message == kStatusMessagePager) {
    const auto* record = reinterpret_cast<const CStatusMessage*>(lParam);
    if (record->code == kStatusError) {
      g_errorRows.push_back(std::to_string(message) + " " + record->text + " [" + record->profileName + "]");
    }
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The entries of a status log, each as its fields by type.
std::vector<std::map<int, std::string>> LogEntries(const std::string& path) {
  std::vector<std::map<int, std::string>> entries;
  HQVLSREADER reader = QVLS_LogStatusFileStartup(path.c_str());
  if (reader == nullptr) return entries;
  QVLS_ENTRY_FIELD* fields = nullptr;
  int count = 0;
  while (QVLS_ReadEntryFromLogStatusFile(reader, &fields, &count) == 1) {
    std::map<int, std::string> entry;
    for (int n = 0; n < count; ++n) entry[fields[n].type] += fields[n].text;
    entries.push_back(entry);
    QVLS_FreeEntry(fields);
  }
  QVLS_LogStatusFileCleanup(reader);
  return entries;
}

// A spool, the alert log and the error window of one test; mail goes to
// whatever server the test points the settings at.
class DroppedMailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAlertSenders();
    SetAlertRetryCount(2);
    SetAlertingDisabled(false);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = ErrorsProc;
    windowClass.lpszClassName = "QvDroppedMailTest";
    RegisterClassA(&windowClass);
    errors_ = CreateWindowExA(0, "QvDroppedMailTest", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetAlertErrorsWindow(errors_);
    SetAlertLogPath(log.c_str());
    g_errorRows.clear();
    qvui::smtp::SetMailTimeoutsForTests(2000, 2000, 2000);
  }
  void TearDown() override {
    qvui::smtp::SetMailSettingsPathForTests(nullptr);
    qvui::smtp::SetMailTimeoutsForTests(0, 0, 0);
    SetAlertLogPath(nullptr);
    SetAlertErrorsWindow(nullptr);
    DestroyWindow(errors_);
    UnregisterClassA("QvDroppedMailTest", nullptr);
    SetAlertRetryCount(3);
  }
  void PointAt(const std::string& server) {
    qvtest::WriteMailSettings(settings, server, "", "", "Quorvane Report");
    qvui::smtp::SetMailSettingsPathForTests(settings.c_str());
  }
  std::vector<std::map<int, std::string>> Dropped() {
    std::vector<std::map<int, std::string>> dropped;
    for (auto& entry : LogEntries(log)) {
      if (entry[4] == "DROPPED") dropped.push_back(entry);
    }
    return dropped;
  }

  qvtest::TempDir dir{"qvmaildrop"};
  const std::string settings = dir.file("QUORVANE.INI");
  const std::string log = dir.file("qvm_alrt.log");
  HWND errors_ = nullptr;
};

TEST_F(DroppedMailTest, AMailDroppedAfterItsLastTryIsInTheAlertLogAndTheErrorWindowWithItsReason) {
  // A server that was there and is switched off: its port refuses.
  int port = 0;
  {
    qvtest::SmtpServer gone(qvtest::SmtpScript{});
    port = gone.port();
  }
  PointAt("127.0.0.1:" + std::to_string(port));
  CEmailAlertQueue queue(dir.path().string().c_str());
  queue.StartWithoutThread();
  CEmailAlert alert;
  alert.SetAddress("ops@example.org");
  alert.SetProfileName("Web server");
  alert.SetMessage("The device web1 is Down.\r\nSecond line.");
  ASSERT_TRUE(queue.Add(alert));
  for (int pass = 0; pass < 2; ++pass) ASSERT_EQ(queue.RunOnce(), CEmailAlertQueue::Pass::Delivered);
  EXPECT_TRUE(queue.ListSpoolFiles().empty());

  const auto dropped = Dropped();
  ASSERT_EQ(dropped.size(), 1u);
  auto entry = dropped[0];
  EXPECT_EQ(entry[6], "email ops@example.org");
  EXPECT_EQ(entry[5], "The device web1 is Down.  Second line.");
  EXPECT_NE(entry[11].find("connect"), std::string::npos) << entry[11];
  EXPECT_EQ(entry[13], "Web server");

  // One row for the drop (besides the failure of each try), with reason and text.
  std::vector<std::string> drops;
  for (const std::string& row : g_errorRows) {
    if (row.find("dropped") != std::string::npos) drops.push_back(row);
  }
  ASSERT_EQ(drops.size(), 1u) << ::testing::PrintToString(g_errorRows);
  EXPECT_NE(drops[0].find("Email alert dropped after its last try (ops@example.org): connect:"), std::string::npos)
      << drops[0];
  EXPECT_NE(drops[0].find("The device web1 is Down."), std::string::npos) << drops[0];
  EXPECT_NE(drops[0].find("[Web server]"), std::string::npos) << drops[0];
}

TEST_F(DroppedMailTest, ADroppedMailNamesTheServersLastReply) {
  qvtest::SmtpScript refusing;
  refusing.data_end_reply = "451 4.3.0 queue full\r\n";
  qvtest::SmtpServer server(refusing);
  PointAt(server.address());
  CEmailAlertQueue queue(dir.path().string().c_str());
  queue.StartWithoutThread();
  CEmailAlert alert;
  alert.SetAddress("ops@example.org");
  alert.SetProfileName("Mail relay");
  alert.SetMessage("relay down");
  ASSERT_TRUE(queue.Add(alert));
  SetAlertRetryCount(1);  // the server serves one connection
  queue.RunOnce();
  const auto dropped = Dropped();
  ASSERT_EQ(dropped.size(), 1u);
  auto entry = dropped[0];
  EXPECT_EQ(entry[11], "message: 451 4.3.0 queue full");
}

TEST_F(DroppedMailTest, ADisplayNameListReachesEveryRecipientTheServerTakes) {
  qvtest::SmtpScript script;
  script.recipient_replies["nobody@example.org"] = "550 5.1.1 no such user\r\n";
  script.recipient_replies["full@example.org"] = "452 4.2.2 mailbox full\r\n";
  CEmailAlertQueue queue(dir.path().string().c_str());
  queue.StartWithoutThread();
  CEmailAlert alert;
  alert.SetAddress(
      "Ops Team <ops@example.org>, \"Doe, Jane\" <jane@example.org>; Nobody <nobody@example.org>; "
      "Full <full@example.org>");
  alert.SetProfileName("Web server");
  alert.SetMessage("web1 is Down");
  ASSERT_TRUE(queue.Add(alert));
  {
    qvtest::SmtpServer server(script);
    PointAt(server.address());
    ASSERT_EQ(queue.RunOnce(), CEmailAlertQueue::Pass::Delivered);
    ASSERT_TRUE(server.WaitForData());
    std::vector<std::string> recipients;
    for (const std::string& line : server.Transcript()) {
      if (line.rfind("C: RCPT TO:", 0) == 0) recipients.push_back(line.substr(11));
    }
    EXPECT_EQ(recipients, (std::vector<std::string>{"<ops@example.org>", "<jane@example.org>",
                                                    "<nobody@example.org>", "<full@example.org>"}));
  }
  // The refused recipient is named at once, with the server's reply.
  auto dropped = Dropped();
  ASSERT_EQ(dropped.size(), 1u);
  EXPECT_EQ(dropped[0][6], "email nobody@example.org: 550 5.1.1 no such user");
  ASSERT_FALSE(g_errorRows.empty());
  EXPECT_NE(g_errorRows.back().find("nobody@example.org: 550 5.1.1 no such user"), std::string::npos)
      << g_errorRows.back();
  // The one refused for now is tried again, alone.
  const auto files = queue.ListSpoolFiles();
  ASSERT_EQ(files.size(), 1u);
  CEmailAlert again(dir.file(files[0]).c_str());
  EXPECT_STREQ(again.GetAddress(), "full@example.org");
  {
    qvtest::SmtpServer server(qvtest::SmtpScript{});
    PointAt(server.address());
    ASSERT_EQ(queue.RunOnce(), CEmailAlertQueue::Pass::Delivered);
    ASSERT_TRUE(server.WaitForData());
    std::vector<std::string> recipients;
    for (const std::string& line : server.Transcript()) {
      if (line.rfind("C: RCPT TO:", 0) == 0) recipients.push_back(line.substr(11));
    }
    EXPECT_EQ(recipients, std::vector<std::string>{"<full@example.org>"});
  }
  EXPECT_TRUE(queue.ListSpoolFiles().empty());
  EXPECT_EQ(Dropped().size(), 1u);
}

TEST(EmailDeliveryTest, ServerRefusalsRespoolWithTheirCountUntilTheMailGoesThrough) {
  qvtest::TempDir dir("qvmaildelivery");
  const std::string settings = dir.file("QUORVANE.INI");
  ResetAlertSenders();
  SetAlertRetryCount(3);
  SetAlertingDisabled(false);

  CEmailAlertQueue queue(dir.path().string().c_str());
  queue.StartWithoutThread();
  CEmailAlert alert;
  alert.SetAddress("ops@example.org");
  alert.SetSubject("Web is down");
  alert.SetMessage("The device is down.");
  ASSERT_TRUE(queue.Add(alert));

  qvtest::SmtpScript busy;
  busy.replies["RCPT"] = "450 mailbox busy\r\n";
  qvtest::SmtpScript rejecting;
  rejecting.data_end_reply = "554 rejected\r\n";
  qvtest::SmtpScript accepting;
  const qvtest::SmtpScript* scripts[] = {&busy, &rejecting, &accepting};
  int round = 0;
  for (const qvtest::SmtpScript* script : scripts) {
    qvtest::SmtpServer server(*script);
    qvtest::WriteMailSettings(settings, "127.0.0.1:" + std::to_string(server.port()), "", "", "Quorvane Report");
    qvui::smtp::SetMailSettingsPathForTests(settings.c_str());
    ASSERT_EQ(queue.RunOnce(), CEmailAlertQueue::Pass::Delivered);
    ++round;
    const auto files = queue.ListSpoolFiles();
    if (round < 3) {
      ASSERT_EQ(files.size(), 1u);
      EXPECT_EQ(GetPrivateProfileIntA("EmailServer", "RetryCount", 0, dir.file(files[0]).c_str()),
                static_cast<UINT>(round));
    } else {
      EXPECT_TRUE(files.empty());
      ASSERT_TRUE(server.WaitForData());
      EXPECT_NE(server.Data().find("Subject: Web is down"), std::string::npos);
    }
  }
  qvui::smtp::SetMailSettingsPathForTests(nullptr);
  EXPECT_EQ(qvtest::SectionLines(dir.read("QUORVANE.INI"), "Email").back(), "Subject=Quorvane Report");
}

}  // namespace
