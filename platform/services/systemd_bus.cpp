#include "services/systemd_bus.h"

#include <systemd/sd-bus.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>

#include "files/win_error.h"
#include "kernel/environment.h"

namespace qvp::services::systemd {
namespace {

constexpr char kDestination[] = "org.freedesktop.systemd1";
constexpr char kManagerPath[] = "/org/freedesktop/systemd1";
constexpr char kManager[] = "org.freedesktop.systemd1.Manager";
constexpr char kUnit[] = "org.freedesktop.systemd1.Unit";
constexpr char kProperties[] = "org.freedesktop.DBus.Properties";

constexpr uint64_t kCallTimeoutUsec = 10'000'000;
// A reload re-reads every unit file; on a large system that takes a while.
constexpr uint64_t kReloadTimeoutUsec = 30'000'000;

std::optional<std::string> TestAddress() {
  std::optional<std::string> address = ReadEnvironment("QV_SYSTEMD_BUS");
  if (!address || address->empty() || *address == "off") return std::nullopt;
  return address;
}

DWORD ErrorOf(int r, const sd_bus_error* e) {
  if (e != nullptr && sd_bus_error_is_set(e)) {
    if (sd_bus_error_has_names(e, "org.freedesktop.systemd1.NoSuchUnit", "org.freedesktop.systemd1.LoadFailed")) {
      return ERROR_SERVICE_DOES_NOT_EXIST;
    }
    if (sd_bus_error_has_names(e, SD_BUS_ERROR_ACCESS_DENIED, SD_BUS_ERROR_INTERACTIVE_AUTHORIZATION_REQUIRED,
                               SD_BUS_ERROR_AUTH_FAILED)) {
      return ERROR_ACCESS_DENIED;
    }
    if (sd_bus_error_has_name(e, "org.freedesktop.systemd1.UnitMasked")) return ERROR_SERVICE_DISABLED;
    if (sd_bus_error_has_names(e, SD_BUS_ERROR_NO_REPLY, SD_BUS_ERROR_TIMEOUT, "org.freedesktop.DBus.Error.TimedOut")) {
      return ERROR_SERVICE_REQUEST_TIMEOUT;
    }
    if (sd_bus_error_has_names(e, SD_BUS_ERROR_SERVICE_UNKNOWN, SD_BUS_ERROR_NAME_HAS_NO_OWNER,
                               SD_BUS_ERROR_DISCONNECTED, SD_BUS_ERROR_UNKNOWN_OBJECT)) {
      return RPC_S_SERVER_UNAVAILABLE;
    }
    if (sd_bus_error_has_name(e, SD_BUS_ERROR_FILE_NOT_FOUND)) return ERROR_FILE_NOT_FOUND;
  }
  switch (-r) {
    case ETIMEDOUT: return ERROR_SERVICE_REQUEST_TIMEOUT;
    case ECONNREFUSED:
    case ECONNRESET:
    case ENOTCONN:
    case ENOENT:
    case EPIPE:
    case ENXIO:
    case ENOMEDIUM: return RPC_S_SERVER_UNAVAILABLE;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    default: return ERROR_GEN_FAILURE;
  }
}

uint64_t NowUsec() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// Brings a new connection through authentication and the bus's greeting
// within the time-out; sd-bus alone would wait for them far longer.
int WaitReady(sd_bus* bus) {
  const uint64_t deadline = NowUsec() + kCallTimeoutUsec;
  for (;;) {
    int r = sd_bus_is_ready(bus);
    if (r != 0) return r < 0 ? r : 0;
    r = sd_bus_process(bus, nullptr);
    if (r < 0) return r;
    if (r > 0) continue;
    const uint64_t now = NowUsec();
    if (now >= deadline) return -ETIMEDOUT;
    r = sd_bus_wait(bus, deadline - now);
    if (r < 0 && r != -EINTR) return r;
  }
}

struct Message {
  sd_bus_message* m = nullptr;
  ~Message() { sd_bus_message_unref(m); }
};

struct Error {
  sd_bus_error e{};  // SD_BUS_ERROR_NULL
  ~Error() { sd_bus_error_free(&e); }
};

using Fill = std::function<int(sd_bus_message*)>;
using Read = std::function<int(sd_bus_message*)>;

}  // namespace

bool Runs() {
  std::optional<std::string> address = ReadEnvironment("QV_SYSTEMD_BUS");
  if (address && *address == "off") return false;
  if (address && !address->empty()) return true;
  // The suite never reaches the machine's own units: only a bus it names.
  if (std::optional<std::string> test = ReadEnvironment("QV_TEST"); test && !test->empty()) return false;
  struct stat st{};
  return lstat("/run/systemd/system", &st) == 0 && S_ISDIR(st.st_mode);
}

UnitFolder UnitFiles() {
  if (std::optional<std::string> dir = ReadEnvironment("QV_SYSTEMD_UNIT_DIR"); dir && !dir->empty()) {
    return {*dir, false};
  }
  if (TestAddress() || geteuid() == 0) return {"/etc/systemd/system", false};
  std::string config;
  if (std::optional<std::string> xdg = ReadEnvironment("XDG_CONFIG_HOME"); xdg && !xdg->empty() && (*xdg)[0] == '/') {
    config = *xdg;
  } else {
    std::optional<std::string> home = ReadEnvironment("HOME");
    config = (home && !home->empty() ? *home : std::string(".")) + "/.config";
  }
  return {config + "/systemd/user", true};
}

std::string UnitName(const std::string& service_name) {
  if (service_name.empty() || service_name.size() > 248) return {};
  for (char c : service_name) {
    const bool fits = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      std::strchr(":_.-@\\", c) != nullptr;
    if (!fits) return {};
  }
  constexpr std::string_view kSuffix = ".service";
  if (service_name.size() > kSuffix.size() &&
      service_name.compare(service_name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0) {
    return service_name;
  }
  return service_name + std::string(kSuffix);
}

std::string ServiceName(const std::string& unit_name) {
  constexpr std::string_view kSuffix = ".service";
  if (unit_name.size() > kSuffix.size() &&
      unit_name.compare(unit_name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0) {
    return unit_name.substr(0, unit_name.size() - kSuffix.size());
  }
  return unit_name;
}

SERVICE_STATUS StatusOf(const std::string& active, const std::string& sub) {
  SERVICE_STATUS status{};
  status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  if (active == "active" || active == "reloading") {
    status.dwCurrentState = SERVICE_RUNNING;
    status.dwControlsAccepted = SERVICE_ACCEPT_STOP;
  } else if (active == "activating") {
    status.dwCurrentState = SERVICE_START_PENDING;
    status.dwWaitHint = 1000;
  } else if (active == "deactivating") {
    status.dwCurrentState = SERVICE_STOP_PENDING;
    status.dwWaitHint = 1000;
  } else {
    status.dwCurrentState = SERVICE_STOPPED;
    if (active == "failed") status.dwWin32ExitCode = ERROR_PROCESS_ABORTED;
  }
  (void)sub;
  return status;
}

std::shared_ptr<Bus> Bus::Open(bool user, DWORD* error) {
  sd_bus* bus = nullptr;
  int r;
  if (std::optional<std::string> address = TestAddress()) {
    r = sd_bus_new(&bus);
    if (r >= 0) r = sd_bus_set_address(bus, address->c_str());
    if (r >= 0) r = sd_bus_set_bus_client(bus, 1);
    if (r >= 0) r = sd_bus_start(bus);
  } else {
    r = user ? sd_bus_open_user(&bus) : sd_bus_open_system(&bus);
  }
  if (r >= 0) r = sd_bus_set_method_call_timeout(bus, kCallTimeoutUsec);
  if (r >= 0) r = WaitReady(bus);
  if (r < 0) {
    sd_bus_close_unref(bus);
    *error = ErrorOf(r, nullptr);
    return nullptr;
  }
  return std::shared_ptr<Bus>(new Bus(bus));
}

Bus::~Bus() { sd_bus_close_unref(bus_); }

namespace {

// One method call under the connection's lock: `fill` appends the
// arguments, `read` takes the answer apart.
DWORD Call(sd_bus* bus, bool& timed_out, const char* path, const char* interface, const char* member,
           const Fill& fill, const Read& read, uint64_t timeout = kCallTimeoutUsec) {
  // A manager that let one call run out of time is not asked again on this
  // connection: the calls made through one handle add up to one time-out.
  if (timed_out) return ERROR_SERVICE_REQUEST_TIMEOUT;
  Message call;
  int r = sd_bus_message_new_method_call(bus, &call.m, kDestination, path, interface, member);
  if (r >= 0 && fill) r = fill(call.m);
  if (r < 0) return ErrorOf(r, nullptr);
  Message reply;
  Error error;
  r = sd_bus_call(bus, call.m, timeout, &error.e, &reply.m);
  if (r < 0) {
    const DWORD failed = ErrorOf(r, &error.e);
    if (failed == ERROR_SERVICE_REQUEST_TIMEOUT) timed_out = true;
    return failed;
  }
  if (read) {
    r = read(reply.m);
    if (r < 0) return ERROR_INVALID_DATA;
  }
  return ERROR_SUCCESS;
}

int AppendOne(sd_bus_message* m, const std::string& text) {
  int r = sd_bus_message_open_container(m, 'a', "s");
  if (r >= 0) r = sd_bus_message_append_basic(m, 's', text.c_str());
  if (r >= 0) r = sd_bus_message_close_container(m);
  return r;
}

int ReadString(sd_bus_message* m, char type, std::string* out) {
  const char* text = nullptr;
  const int r = sd_bus_message_read_basic(m, type, &text);
  if (r > 0 && text != nullptr) *out = text;
  return r;
}

}  // namespace

DWORD Bus::FindUnit(const std::string& unit, std::string* path) {
  std::lock_guard<std::mutex> guard(lock_);
  auto fill = [&](sd_bus_message* m) { return sd_bus_message_append_basic(m, 's', unit.c_str()); };
  auto read = [&](sd_bus_message* m) { return ReadString(m, 'o', path); };
  DWORD error = Call(bus_, timed_out_, kManagerPath, kManager, "GetUnit", fill, read);
  if (error == ERROR_SERVICE_DOES_NOT_EXIST) {
    error = Call(bus_, timed_out_, kManagerPath, kManager, "LoadUnit", fill, read);
  }
  if (error != ERROR_SUCCESS) return error;
  // A name the manager has no file for still gets a unit, marked not found.
  std::string load_state;
  auto fill_get = [&](sd_bus_message* m) {
    int r = sd_bus_message_append_basic(m, 's', kUnit);
    if (r >= 0) r = sd_bus_message_append_basic(m, 's', "LoadState");
    return r;
  };
  auto read_get = [&](sd_bus_message* m) {
    int r = sd_bus_message_enter_container(m, 'v', "s");
    if (r > 0) r = ReadString(m, 's', &load_state);
    return r;
  };
  error = Call(bus_, timed_out_, path->c_str(), kProperties, "Get", fill_get, read_get);
  if (error != ERROR_SUCCESS) return error;
  return load_state == "not-found" ? ERROR_SERVICE_DOES_NOT_EXIST : ERROR_SUCCESS;
}

DWORD Bus::StringProperty(const std::string& path, const char* interface, const char* name, std::string* value) {
  std::lock_guard<std::mutex> guard(lock_);
  auto fill = [&](sd_bus_message* m) {
    int r = sd_bus_message_append_basic(m, 's', interface);
    if (r >= 0) r = sd_bus_message_append_basic(m, 's', name);
    return r;
  };
  auto read = [&](sd_bus_message* m) {
    int r = sd_bus_message_enter_container(m, 'v', "s");
    if (r > 0) r = ReadString(m, 's', value);
    return r;
  };
  return Call(bus_, timed_out_, path.c_str(), kProperties, "Get", fill, read);
}

DWORD Bus::UnitState(const std::string& path, std::string* active_state, std::string* sub_state) {
  DWORD error = StringProperty(path, kUnit, "ActiveState", active_state);
  if (error == ERROR_SUCCESS) error = StringProperty(path, kUnit, "SubState", sub_state);
  return error;
}

DWORD Bus::HasJob(const std::string& path, bool* job) {
  std::lock_guard<std::mutex> guard(lock_);
  auto fill = [&](sd_bus_message* m) {
    int r = sd_bus_message_append_basic(m, 's', kUnit);
    if (r >= 0) r = sd_bus_message_append_basic(m, 's', "Job");
    return r;
  };
  auto read = [&](sd_bus_message* m) {
    uint32_t id = 0;
    const char* job_path = nullptr;
    int r = sd_bus_message_enter_container(m, 'v', "(uo)");
    if (r > 0) r = sd_bus_message_read(m, "(uo)", &id, &job_path);
    *job = r > 0 && id != 0;
    return r;
  };
  return Call(bus_, timed_out_, path.c_str(), kProperties, "Get", fill, read);
}

DWORD Bus::ListServices(std::vector<UnitEntry>* units) {
  std::lock_guard<std::mutex> guard(lock_);
  auto read = [&](sd_bus_message* m) {
    int r = sd_bus_message_enter_container(m, 'a', "(ssssssouso)");
    if (r <= 0) return r;
    for (;;) {
      const char *name, *description, *load, *active, *sub, *followed, *path, *job_type, *job_path;
      uint32_t job_id;
      r = sd_bus_message_read(m, "(ssssssouso)", &name, &description, &load, &active, &sub, &followed, &path,
                              &job_id, &job_type, &job_path);
      if (r <= 0) return r;
      const std::string unit = name;
      if (ServiceName(unit) == unit || std::strcmp(load, "not-found") == 0) continue;
      units->push_back(UnitEntry{unit, description, active, sub});
    }
  };
  DWORD error = Call(bus_, timed_out_, kManagerPath, kManager, "ListUnits", nullptr, read);
  if (error != ERROR_SUCCESS) return error;
  // Services that are installed but not loaded now (a stopped daemon the
  // manager has let go of) are there as well, stopped.
  std::vector<UnitEntry> files;
  auto read_files = [&](sd_bus_message* m) {
    int r = sd_bus_message_enter_container(m, 'a', "(ss)");
    if (r <= 0) return r;
    for (;;) {
      const char *path, *state;
      r = sd_bus_message_read(m, "(ss)", &path, &state);
      if (r <= 0) return r;
      const char* slash = std::strrchr(path, '/');
      const std::string unit = slash != nullptr ? slash + 1 : path;
      const bool installable = std::strcmp(state, "enabled") == 0 || std::strcmp(state, "disabled") == 0;
      if (!installable || ServiceName(unit) == unit || unit.find('@') != std::string::npos) continue;
      files.push_back(UnitEntry{unit, "", "inactive", "dead"});
    }
  };
  error = Call(bus_, timed_out_, kManagerPath, kManager, "ListUnitFiles", nullptr, read_files);
  if (error != ERROR_SUCCESS) return error;
  for (UnitEntry& file : files) {
    bool loaded = false;
    for (const UnitEntry& u : *units) loaded = loaded || u.name == file.name;
    if (!loaded) units->push_back(std::move(file));
  }
  return ERROR_SUCCESS;
}

DWORD Bus::StartUnit(const std::string& unit) {
  std::lock_guard<std::mutex> guard(lock_);
  return Call(
      bus_, timed_out_, kManagerPath, kManager, "StartUnit",
      [&](sd_bus_message* m) { return sd_bus_message_append(m, "ss", unit.c_str(), "replace"); }, nullptr);
}

DWORD Bus::StopUnit(const std::string& unit) {
  std::lock_guard<std::mutex> guard(lock_);
  return Call(
      bus_, timed_out_, kManagerPath, kManager, "StopUnit",
      [&](sd_bus_message* m) { return sd_bus_message_append(m, "ss", unit.c_str(), "replace"); }, nullptr);
}

DWORD Bus::EnableUnitFile(const std::string& unit) {
  std::lock_guard<std::mutex> guard(lock_);
  auto fill = [&](sd_bus_message* m) {
    int r = AppendOne(m, unit);
    if (r >= 0) r = sd_bus_message_append(m, "bb", 0, 1);  // not only for this boot; replace old links
    return r;
  };
  return Call(bus_, timed_out_, kManagerPath, kManager, "EnableUnitFiles", fill, nullptr);
}

DWORD Bus::DisableUnitFile(const std::string& unit) {
  std::lock_guard<std::mutex> guard(lock_);
  auto fill = [&](sd_bus_message* m) {
    int r = AppendOne(m, unit);
    if (r >= 0) r = sd_bus_message_append(m, "b", 0);
    return r;
  };
  return Call(bus_, timed_out_, kManagerPath, kManager, "DisableUnitFiles", fill, nullptr);
}

DWORD Bus::Reload() {
  std::lock_guard<std::mutex> guard(lock_);
  return Call(bus_, timed_out_, kManagerPath, kManager, "Reload", nullptr, nullptr, kReloadTimeoutUsec);
}

std::shared_ptr<Bus> Links::For(const std::string& unit, DWORD* error) {
  const UnitFolder folder = UnitFiles();
  struct stat st{};
  if (folder.user && stat((folder.path + "/" + unit).c_str(), &st) == 0) return ForOwnUnits(error);
  return system_;
}

std::shared_ptr<Bus> Links::ForOwnUnits(DWORD* error) {
  if (!UnitFiles().user) return system_;
  std::lock_guard<std::mutex> guard(lock_);
  if (!user_) user_ = Bus::Open(true, error);
  return user_;
}

}  // namespace qvp::services::systemd
