// Share connections and free space over SMB, against a private Samba server
// on loopback whose share reports the space the test sets.
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "qvplatform/files.h"
#include "qvplatform/kernel.h"
#include "qvplatform/net_shares.h"
#include "samba_server.h"

namespace {

DWORD Connect(const std::string& remote, const char* user, const char* password) {
  std::string name = remote;
  NETRESOURCEA resource{};
  resource.dwType = RESOURCETYPE_DISK;
  resource.lpRemoteName = name.data();
  return WNetAddConnection2A(&resource, password, user, 0);
}

struct Space {
  DWORD error = NO_ERROR;
  uint64_t available = 0, total = 0, free = 0;
};

Space FreeSpace(const std::string& path) {
  ULARGE_INTEGER available{}, total{}, free{};
  Space space;
  if (!GetDiskFreeSpaceExA(path.c_str(), &available, &total, &free)) {
    space.error = GetLastError();
    return space;
  }
  space.available = available.QuadPart;
  space.total = total.QuadPart;
  space.free = free.QuadPart;
  return space;
}

// One server for all the tests of the file: starting smbd takes a while.
class SambaShare : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<qvtest::SambaServer>();
    if (!server_->Start()) problem_ = server_->problem();
  }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override {
    if (!problem_.empty()) {
      if (std::getenv("CI") != nullptr) FAIL() << problem_;
      GTEST_SKIP() << problem_;
    }
    qvp::SetShareClientOptions(static_cast<unsigned short>(server_->port()), 5000);
    server_->SetSpace(1000000, 500000);
  }
  void TearDown() override { qvp::SetShareClientOptions(0, 0); }

  static std::string Unc(const std::string& rest = "") {
    return std::string("\\\\127.0.0.1\\") + qvtest::SambaServer::kShare + "\\" + rest;
  }
  static const char* User() { return server_->user().c_str(); }

  static inline std::unique_ptr<qvtest::SambaServer> server_;
  static inline std::string problem_;
};

TEST_F(SambaShare, FreeSpaceFollowsTheShareWithTheConnectionsAccount) {
  ASSERT_EQ(Connect(Unc(), User(), qvtest::SambaServer::kPassword), static_cast<DWORD>(NO_ERROR));
  Space space = FreeSpace(Unc());
  ASSERT_EQ(space.error, static_cast<DWORD>(NO_ERROR));
  EXPECT_EQ(space.total, 1000000ull * 1024);
  EXPECT_EQ(space.free, 500000ull * 1024);
  EXPECT_EQ(space.available, 500000ull * 1024);

  server_->SetSpace(2000000, 1234);  // nearly full
  EXPECT_EQ(FreeSpace(Unc()).free, 1234ull * 1024);
  DWORD spc = 0, bps = 0, free_clusters = 0, clusters = 0;
  ASSERT_TRUE(GetDiskFreeSpaceA(Unc().c_str(), &spc, &bps, &free_clusters, &clusters));
  EXPECT_EQ(static_cast<uint64_t>(free_clusters) * spc * bps, 1234ull * 1024);
  EXPECT_EQ(static_cast<uint64_t>(clusters) * spc * bps, 2000000ull * 1024);

  // Any folder of the share, either separator, a name the URL must escape.
  std::filesystem::create_directories(server_->SharePath("a b%#;c/d"));
  EXPECT_EQ(FreeSpace("//127.0.0.1/VOL/a b%#;c\\d").free, 1234ull * 1024);
  EXPECT_EQ(FreeSpace(Unc("missing\\folder")).error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  // Once the connection is gone the call logs on as a guest, whom this server refuses.
  EXPECT_EQ(WNetCancelConnection2A(Unc().c_str(), 0, FALSE), static_cast<DWORD>(NO_ERROR));
  EXPECT_EQ(WNetCancelConnection2A(Unc().c_str(), 0, FALSE), static_cast<DWORD>(ERROR_NOT_CONNECTED));
  EXPECT_EQ(FreeSpace(Unc()).error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(SambaShare, ConnectionFailuresCarryTheirWindowsErrors) {
  const int closed_port = qvtest::FreePort();
  struct Case {
    const char* what;
    std::string remote;
    std::string password;
    int port;
    DWORD error;
  } cases[] = {
      {"wrong password", Unc(), "wrong", server_->port(), ERROR_LOGON_FAILURE},
      {"no such share", "\\\\127.0.0.1\\nosuch\\", qvtest::SambaServer::kPassword, server_->port(), ERROR_BAD_NET_NAME},
      {"no such folder", Unc("nosuch"), qvtest::SambaServer::kPassword, server_->port(), ERROR_PATH_NOT_FOUND},
      {"nobody listening", Unc(), qvtest::SambaServer::kPassword, closed_port, ERROR_BAD_NETPATH},
      {"unknown server", "\\\\qv-no-such-host.invalid\\vol\\", qvtest::SambaServer::kPassword, server_->port(),
       ERROR_BAD_NETPATH},
      {"no share named", "\\\\127.0.0.1\\", qvtest::SambaServer::kPassword, server_->port(), ERROR_BAD_NET_NAME},
  };
  for (const Case& c : cases) {
    qvp::SetShareClientOptions(static_cast<unsigned short>(c.port), 5000);
    EXPECT_EQ(Connect(c.remote, User(), c.password.c_str()), c.error) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
    // A failed connection leaves nothing to cancel.
    EXPECT_EQ(WNetCancelConnection2A(c.remote.c_str(), 0, FALSE), static_cast<DWORD>(ERROR_NOT_CONNECTED)) << c.what;
  }
}

TEST_F(SambaShare, OneShareOneAccount) {
  ASSERT_EQ(Connect(Unc(), User(), qvtest::SambaServer::kPassword), static_cast<DWORD>(NO_ERROR));
  // The same account joins the connection; another one is refused without
  // asking the server, and the standing connection keeps its account.
  EXPECT_EQ(Connect(Unc("sub"), User(), qvtest::SambaServer::kPassword), static_cast<DWORD>(NO_ERROR));
  EXPECT_EQ(Connect(Unc(), "someone", "else"), static_cast<DWORD>(ERROR_SESSION_CREDENTIAL_CONFLICT));
  EXPECT_EQ(FreeSpace(Unc()).error, static_cast<DWORD>(NO_ERROR));
  EXPECT_EQ(WNetCancelConnection2A(Unc().c_str(), 0, FALSE), static_cast<DWORD>(NO_ERROR));
  EXPECT_EQ(FreeSpace(Unc()).error, static_cast<DWORD>(NO_ERROR));  // one use is left
  EXPECT_EQ(WNetCancelConnection2A("\\\\127.0.0.1\\Vol", 0, FALSE), static_cast<DWORD>(NO_ERROR));
  EXPECT_EQ(WNetCancelConnection2A(Unc().c_str(), 0, FALSE), static_cast<DWORD>(ERROR_NOT_CONNECTED));
}

// Workers test the share at once, some with the right account and some with
// a wrong one: each call keeps its own credentials, so no right one fails and
// no wrong one gets in.
TEST_F(SambaShare, AccountsNeverCrossBetweenThreads) {
  constexpr int kRounds = 4;
  std::vector<std::string> problems[6];
  std::vector<std::thread> workers;
  for (int w = 0; w < 6; ++w) {
    workers.emplace_back([w, &problems] {
      const bool right = w % 2 == 0;
      for (int round = 0; round < kRounds; ++round) {
        const DWORD connected = Connect(Unc(), User(), right ? qvtest::SambaServer::kPassword : "wrong");
        if (right) {
          if (connected != NO_ERROR) problems[w].push_back("refused: " + std::to_string(connected));
          const Space space = FreeSpace(Unc());
          if (space.error != NO_ERROR || space.free != 500000ull * 1024) {
            problems[w].push_back("no space: " + std::to_string(space.error));
          }
          WNetCancelConnection2A(Unc().c_str(), 0, FALSE);
        } else if (connected != ERROR_LOGON_FAILURE && connected != ERROR_SESSION_CREDENTIAL_CONFLICT) {
          problems[w].push_back("a wrong password got: " + std::to_string(connected));
          if (connected == NO_ERROR) WNetCancelConnection2A(Unc().c_str(), 0, FALSE);
        }
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  for (int w = 0; w < 6; ++w) EXPECT_TRUE(problems[w].empty()) << w << ": " << problems[w].front();
  EXPECT_EQ(WNetCancelConnection2A(Unc().c_str(), 0, FALSE), static_cast<DWORD>(ERROR_NOT_CONNECTED));
}

// Needs no Samba: a server that takes the connection and never answers.
TEST(ShareTimeout, ASilentServerFailsAtTheTimeOut) {
  int port = 0;
  const int listener = qvtest::ListenLoopback(&port);
  ASSERT_GE(listener, 0);
  qvp::SetShareClientOptions(static_cast<unsigned short>(port), 1000);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Connect("\\\\127.0.0.1\\vol", "user", "password"), static_cast<DWORD>(ERROR_BAD_NETPATH));
  EXPECT_EQ(FreeSpace("\\\\127.0.0.1\\vol\\").error, static_cast<DWORD>(ERROR_BAD_NETPATH));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  qvp::SetShareClientOptions(0, 0);
  ::close(listener);
}

TEST(ShareNames, RefusedBeforeAnyServerIsAsked) {
  NETRESOURCEA resource{};
  EXPECT_EQ(WNetAddConnection2A(nullptr, "p", "u", 0), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  for (const char* name : {"\\\\server", "\\\\\\server\\share", "c:\\folder", "\\\\server\\share\\..\\other", ""}) {
    std::string remote = name;
    resource.lpRemoteName = remote.data();
    EXPECT_EQ(WNetAddConnection2A(&resource, "p", "u", 0), static_cast<DWORD>(ERROR_BAD_NET_NAME)) << name;
  }
  resource.lpRemoteName = nullptr;
  EXPECT_EQ(WNetAddConnection2A(&resource, "p", "u", 0), static_cast<DWORD>(ERROR_BAD_NET_NAME));
  std::string remote = "\\\\server\\share";
  std::string drive = "Z:";
  resource.lpRemoteName = remote.data();
  resource.lpLocalName = drive.data();
  EXPECT_EQ(WNetAddConnection2A(&resource, "p", "u", 0), static_cast<DWORD>(ERROR_BAD_DEVICE));
  EXPECT_EQ(WNetCancelConnection2A("\\\\server\\share", 0, TRUE), static_cast<DWORD>(ERROR_NOT_CONNECTED));
  EXPECT_EQ(WNetCancelConnection2A(nullptr, 0, TRUE), static_cast<DWORD>(ERROR_NOT_CONNECTED));
}

}  // namespace
