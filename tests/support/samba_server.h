// Tests only: a private Samba server (Debian's smbd) on 127.0.0.1 at a free
// port, with its own configuration, state and account database in a
// temporary directory. It serves one share, "vol", to one account (the
// test's own user name, as smbd needs a local user behind it) and refuses
// guests. The share reports the free and total space the test sets (smbd's
// "dfree command" reads them from a file), so a test fills and empties it at
// will. smbd needs root; elsewhere Start fails and says why.
#pragma once

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "loopback_peers.h"
#include "test_files.h"

namespace qvtest {

class SambaServer {
 public:
  static constexpr const char* kShare = "vol";
  static constexpr const char* kPassword = "Vol-Secret1";

  // The programs: "" when smbd or pdbedit is missing.
  static std::string Smbd() { return Program("smbd"); }
  static std::string Pdbedit() { return Program("pdbedit"); }
  static bool Installed() { return !Smbd().empty() && !Pdbedit().empty(); }

  // Starts the server; false with problem() set when it cannot.
  bool Start() {
    if (!Installed()) return Fail("smbd and pdbedit (the samba package) are not installed");
    if (::geteuid() != 0) return Fail("smbd needs root");
    const passwd* account = ::getpwuid(::geteuid());
    if (account == nullptr) return Fail("no user name");
    user_ = account->pw_name;
    port_ = FreePort();
    if (port_ == 0) return Fail("no free port");
    const std::string root = dir_.path().string();
    for (const char* sub : {"private", "lock", "state", "cache", "pid", "ncalrpc", "vol"}) {
      std::filesystem::create_directories(dir_.path() / sub);
    }
    SetSpace(1000000, 500000);
    dir_.write("dfree.sh", "#!/bin/sh\ncat '" + root + "/dfree.txt'\n");
    std::filesystem::permissions(dir_.path() / "dfree.sh", std::filesystem::perms::owner_all);
    dir_.write("smb.conf",
               "[global]\n"
               "  netbios name = QVTESTSMB\n"
               "  workgroup = QVTEST\n"
               "  server role = standalone server\n"
               "  smb ports = " + std::to_string(port_) + "\n"
               "  interfaces = 127.0.0.1\n"
               "  bind interfaces only = yes\n"
               "  disable netbios = yes\n"
               "  private dir = " + root + "/private\n"
               "  lock directory = " + root + "/lock\n"
               "  state directory = " + root + "/state\n"
               "  cache directory = " + root + "/cache\n"
               "  pid directory = " + root + "/pid\n"
               "  ncalrpc dir = " + root + "/ncalrpc\n"
               "  passdb backend = tdbsam:" + root + "/passdb.tdb\n"
               "  log file = " + root + "/smbd.log\n"
               "  map to guest = never\n"
               "  load printers = no\n"
               "  printcap name = /dev/null\n"
               "  disable spoolss = yes\n"
               "  rpc start on demand helpers = no\n"
               "  dfree command = " + root + "/dfree.sh\n"
               "[" + kShare + "]\n"
               "  path = " + root + "/vol\n"
               "  read only = no\n");
    const std::string add = "printf '%s\\n%s\\n' '" + std::string(kPassword) + "' '" + kPassword + "' | '" +
                            Pdbedit() + "' --configfile='" + root + "/smb.conf' -a -t -u '" + user_ +
                            "' >'" + root + "/pdbedit.out' 2>&1; echo $?";
    if (CommandOutput(add) != "0\n") return Fail("pdbedit failed: " + dir_.read("pdbedit.out"));
    // smbd ends its process group when it stops: a session of its own keeps
    // the test out of it (setsid runs it in its own place, so the pid is smbd's).
    if (!smbd_.Start({"setsid", Smbd(), "--foreground", "--no-process-group", "--configfile=" + root + "/smb.conf"},
                     root + "/smbd.out")) {
      return Fail("smbd did not start");
    }
    if (!smbd_.WaitUntilListening(port_)) {
      return Fail("smbd did not listen: " + dir_.read("smbd.out") + dir_.read("smbd.log"));
    }
    return true;
  }

  // What the share reports from now on, in KiB.
  void SetSpace(unsigned long long total_kib, unsigned long long free_kib) {
    dir_.write("dfree.next", std::to_string(total_kib) + " " + std::to_string(free_kib) + " 1024\n");
    std::filesystem::rename(dir_.path() / "dfree.next", dir_.path() / "dfree.txt");
  }

  int port() const { return port_; }
  const std::string& user() const { return user_; }
  const std::string& problem() const { return problem_; }
  // A folder inside the share.
  std::filesystem::path SharePath(const std::string& name = "") const { return dir_.path() / kShare / name; }

 private:
  static std::string Program(const char* name) {
    for (const char* folder : {"/usr/sbin/", "/usr/bin/", "/sbin/", "/usr/local/sbin/"}) {
      const std::string path = std::string(folder) + name;
      if (::access(path.c_str(), X_OK) == 0) return path;
    }
    return {};
  }
  bool Fail(const std::string& why) {
    problem_ = why;
    return false;
  }

  TempDir dir_{"samba"};
  std::string user_;
  std::string problem_;
  int port_ = 0;
  PeerProcess smbd_;  // declared last: it stops before its directory goes
};

}  // namespace qvtest
