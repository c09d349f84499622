// For tests: a systemd service manager on a private D-Bus bus (dbus-daemon
// with python-dbusmock and the template testdata/systemd_manager.py), and the
// layer pointed at it through QV_SYSTEMD_BUS and QV_SYSTEMD_UNIT_DIR.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "qvplatform.h"

#ifndef QVTEST_SYSTEMD_TEMPLATE
#error "QVTEST_SYSTEMD_TEMPLATE names the peer's template"
#endif

// Skips a test whose tool is missing, and fails it under CI.
#define QVTEST_REQUIRE_TOOL(available, package)                                  \
  do {                                                                          \
    if (!(available)) {                                                         \
      if (std::getenv("CI") != nullptr) FAIL() << package << " is needed in CI"; \
      GTEST_SKIP() << package << " is not installed";                           \
    }                                                                           \
  } while (0)

namespace qvp::test {

// {unit name, description, ActiveState, SubState}
using PeerUnit = std::array<std::string, 4>;

class SystemdPeer {
 public:
  SystemdPeer() = default;
  SystemdPeer(const SystemdPeer&) = delete;
  SystemdPeer& operator=(const SystemdPeer&) = delete;
  ~SystemdPeer() { Stop(); }

  // dbus-daemon, dbus-send and python3-dbusmock.
  static bool Available() {
    return access("/usr/bin/dbus-daemon", X_OK) == 0 && access("/usr/bin/dbus-send", X_OK) == 0 &&
           std::system("/usr/bin/python3 -c 'import dbusmock' >/dev/null 2>&1") == 0;
  }

  // Starts the bus and the manager in `dir` (its unit files in dir/etc/systemd/system)
  // and points the layer at them. False when either does not come up.
  // `installed`: unit files the manager has not loaded.
  bool Start(const std::string& dir, const std::vector<PeerUnit>& units,
             const std::vector<std::string>& installed = {}) {
    dir_ = dir;
    unit_dir_ = dir + "/etc/systemd/system";
    std::system(("mkdir -p '" + unit_dir_ + "'").c_str());
    const std::string socket = dir + "/bus";
    address_ = "unix:path=" + socket;
    bus_ = Spawn({"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address_}, {},
                 dir + "/dbus-daemon.log");
    if (!WaitFor([&] { return access(socket.c_str(), F_OK) == 0; })) return false;
    std::string json = "{\"unit_dir\":\"" + unit_dir_ + "\",\"units\":[";
    for (size_t i = 0; i < units.size(); ++i) {
      json += std::string(i ? "," : "") + "[\"" + units[i][0] + "\",\"" + units[i][1] + "\",\"" + units[i][2] +
              "\",\"" + units[i][3] + "\"]";
    }
    json += "],\"installed\":[";
    for (size_t i = 0; i < installed.size(); ++i) json += std::string(i ? "," : "") + "\"" + installed[i] + "\"";
    json += "]}";
    peer_ = Spawn({"/usr/bin/python3", "-m", "dbusmock", "--session", "-t", QVTEST_SYSTEMD_TEMPLATE, "-p", json},
                  {"DBUS_SESSION_BUS_ADDRESS=" + address_}, dir + "/peer.log");
    if (!WaitFor([&] { return Send("/org/freedesktop/systemd1", "org.freedesktop.DBus.Peer.Ping", {}); })) {
      return false;
    }
    old_bus_ = Read("QV_SYSTEMD_BUS");
    old_unit_dir_ = Read("QV_SYSTEMD_UNIT_DIR");
    SetEnvironmentVariableA("QV_SYSTEMD_BUS", address_.c_str());
    SetEnvironmentVariableA("QV_SYSTEMD_UNIT_DIR", unit_dir_.c_str());
    pointed_ = true;
    return true;
  }

  void Stop() {
    if (pointed_) {
      SetEnvironmentVariableA("QV_SYSTEMD_BUS", old_bus_ ? old_bus_->c_str() : nullptr);
      SetEnvironmentVariableA("QV_SYSTEMD_UNIT_DIR", old_unit_dir_ ? old_unit_dir_->c_str() : nullptr);
      pointed_ = false;
    }
    for (pid_t* pid : {&peer_, &bus_}) {
      if (*pid > 0) {
        kill(*pid, SIGTERM);
        waitpid(*pid, nullptr, 0);
        *pid = -1;
      }
    }
  }

  const std::string& unit_dir() const { return unit_dir_; }
  const std::string& address() const { return address_; }

  // The peer's steering calls (testdata/systemd_manager.py).
  bool SetUnitState(const std::string& unit, const std::string& active, const std::string& sub) {
    return Mock("SetUnitState", {"string:" + unit, "string:" + active, "string:" + sub});
  }
  bool SetFailsToStart(const std::string& unit, bool fails) {
    return Mock("SetFailsToStart", {"string:" + unit, std::string("boolean:") + (fails ? "true" : "false")});
  }
  bool HangFor(unsigned seconds) { return Mock("HangFor", {"uint32:" + std::to_string(seconds)}); }
  // A string property of a unit the manager has loaded ("" when it has none).
  std::string Property(const std::string& unit, const std::string& name) {
    std::string path = "/org/freedesktop/systemd1/unit/";
    for (unsigned char c : unit) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "_%02x", c);
      path += std::isalnum(c) ? std::string(1, static_cast<char>(c)) : std::string(hex);
    }
    std::string out;
    if (!Send(path, "org.freedesktop.DBus.Properties.Get",
              {"string:org.freedesktop.systemd1.Unit", "string:" + name}, &out)) {
      return {};
    }
    const size_t open = out.find("string \"");
    if (open == std::string::npos) return {};
    const size_t begin = open + 8;
    return out.substr(begin, out.rfind('"') - begin);
  }

  // Starts a program with extra environment entries, its output to a file.
  static pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     const std::string& output) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e != nullptr; ++e) envp.push_back(*e);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t pid = fork();
    if (pid == 0) {
      if (fd >= 0) {
        dup2(fd, 1);
        dup2(fd, 2);
      }
      execve(args[0], args.data(), envp.data());
      _exit(127);
    }
    if (fd >= 0) close(fd);
    return pid;
  }

  // Waits for a condition with a generous bound (a guard against a hang, not a pace).
  template <typename Condition>
  static bool WaitFor(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

 private:
  static std::optional<std::string> Read(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  }

  bool Mock(const std::string& member, const std::vector<std::string>& args) {
    return Send("/org/freedesktop/systemd1", "org.freedesktop.DBus.Mock." + member, args);
  }

  bool Send(const std::string& path, const std::string& method, const std::vector<std::string>& args,
            std::string* out = nullptr) {
    std::string command = "DBUS_SESSION_BUS_ADDRESS='" + address_ +
                          "' /usr/bin/dbus-send --session --print-reply --reply-timeout=10000 "
                          "--dest=org.freedesktop.systemd1 '" +
                          path + "' '" + method + "'";
    for (const std::string& a : args) command += " '" + a + "'";
    command += " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return false;
    char buf[512];
    std::string text;
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) text.append(buf, n);
    const int status = pclose(pipe);
    if (out != nullptr) *out = text;
    return status == 0;
  }

  std::string dir_;
  std::string unit_dir_;
  std::string address_;
  pid_t bus_ = -1;
  pid_t peer_ = -1;
  bool pointed_ = false;
  std::optional<std::string> old_bus_;
  std::optional<std::string> old_unit_dir_;
};

}  // namespace qvp::test
