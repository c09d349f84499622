// The service's log-on step: it always runs, and every failure shows its
// message, an empty [Defaults] Username among them; the service goes on
// without a token.
#include <string>

#include <gtest/gtest.h>

#include "app_globals.h"
#include "app_start.h"
#include "program_paths.h"
#include "qvplatform.h"
#include "test_dir.h"

namespace {

constexpr char kLogonFailed[] = "Quorvane service failed to logon with the provided username/password.";

TEST(ServiceLogon, EveryFailureShowsTheLogonMessageAndLeavesNoToken) {
  const std::string cases[] = {
      "",                                                          // no settings file
      "[Defaults]\r\nUsername=\r\nPassword=\r\n",                  // an empty Username
      "[Defaults]\r\nUsername=DOMAIN\\someone\r\nPassword=plain\r\n",  // a password not in its stored form
      "[Defaults]\r\nUsername=elsewhere/nobody-here\r\n",          // a domain that is not this machine
  };
  for (const std::string& settings : cases) {
    SCOPED_TRACE(settings);
    TestDir dir;
    if (!settings.empty()) dir.write("QUORVANE.INI", settings);
    qv::SetProgramDirForTests(dir.dir().c_str());
    g_app.logonToken = reinterpret_cast<HANDLE>(1);
    qvp::PromptScript script;
    qvp::ExpectedPrompt box;
    box.caption = "Quorvane Service";
    box.text_contains = kLogonFailed;
    box.answer.result = IDOK;
    script.Expect(box);
    LogOnServiceAccount();
    EXPECT_EQ(script.Pending(), 0u);
    EXPECT_EQ(g_app.logonToken, nullptr);
    qv::SetProgramDirForTests(nullptr);
  }
}

}  // namespace
