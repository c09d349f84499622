#include "services/systemd_manager.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>

#include "files/win_error.h"
#include "kernel/environment.h"
#include "services/systemd_bus.h"
#include "shell/command_line.h"
#include "shell/program_search.h"

namespace qvp::services::systemd {
namespace {

constexpr auto kStartWait = std::chrono::seconds(30);
constexpr auto kStartPoll = std::chrono::milliseconds(50);

bool HasControlCharacters(const std::string& text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

// systemd expands %-specifiers in most values.
std::string Specifiers(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

// One word of a command line or an assignment: double-quoted, with C escapes.
std::string Quoted(const std::string& text, bool command) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    if (c == '$' && command) out += '$';
    out += c;
  }
  return out + "\"";
}

// A value systemd never reads, kept on one line.
std::string Encoded(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f || c == '%' || c == '\\') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string Decoded(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string UnitFilePath(const std::string& unit) { return UnitFiles().path + "/" + unit; }

bool FileExists(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0;
}

bool ReadFile(const std::string& path, std::string* text) {
  FILE* f = std::fopen(path.c_str(), "re");
  if (f == nullptr) return false;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text->append(buf, n);
  std::fclose(f);
  return true;
}

bool MakeDirectories(const std::string& path) {
  for (size_t pos = path.find('/', 1);; pos = path.find('/', pos + 1)) {
    const std::string dir = pos == std::string::npos ? path : path.substr(0, pos);
    if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (pos == std::string::npos) return true;
  }
}

DWORD WriteFileAtomically(const std::string& path, const std::string& text, mode_t mode) {
  const std::string temp = path + ".tmp." + std::to_string(getpid());
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return WinErrorFromErrno(errno);
  size_t done = 0;
  int err = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (err == 0 && fsync(fd) != 0) err = errno;
  close(fd);
  if (err == 0 && rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    unlink(temp.c_str());
    return WinErrorFromErrno(err);
  }
  return ERROR_SUCCESS;
}

std::string ArgumentsPath(const std::string& name) { return ServicesDirectory() + "/" + name + ".args"; }

// The value of "key=" in the unit file text, or nothing.
std::string Setting(const std::string& text, const std::string& key) {
  const std::string prefix = key + "=";
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    if (text.compare(pos, prefix.size(), prefix) == 0) return text.substr(pos + prefix.size(), end - pos - prefix.size());
    pos = end + 1;
  }
  return {};
}

DWORD StartTypeOf(Bus& bus, const std::string& path, DWORD* start_type) {
  std::string state;
  const DWORD error = bus.StringProperty(path, "org.freedesktop.systemd1.Unit", "UnitFileState", &state);
  if (error != ERROR_SUCCESS) return error;
  if (state.rfind("enabled", 0) == 0 || state == "static" || state == "alias") {
    *start_type = SERVICE_AUTO_START;
  } else if (state.rfind("masked", 0) == 0) {
    *start_type = SERVICE_DISABLED;
  } else {
    *start_type = SERVICE_DEMAND_START;
  }
  return ERROR_SUCCESS;
}

// Undoes a creation that did not come to an end.
void RemoveUnitFile(Bus& bus, const std::string& unit) {
  unlink(UnitFilePath(unit).c_str());
  bus.Reload();
}

}  // namespace

std::string UnitFileText(const NewService& service, const std::string& program, const std::vector<std::string>& args,
                         bool user_unit) {
  // "$$" stands for "$" in the arguments only; the program's path is taken as written.
  std::string exec = Quoted(program, false);
  for (const std::string& a : args) exec += " " + Quoted(a, true);
  exec += " " + Quoted("--qv-service=" + service.name, true);
  std::string environment = Quoted("QV_STATE_DIR=" + StateDirectory(), false);
  if ((service.type & SERVICE_INTERACTIVE_PROCESS) != 0) {
    // An interactive service shows its windows on the display it was installed from.
    for (const char* name : {"DISPLAY", "XAUTHORITY"}) {
      std::optional<std::string> value = ReadEnvironment(name);
      if (value && !value->empty() && !HasControlCharacters(*value)) {
        environment += " " + Quoted(std::string(name) + "=" + *value, false);
      }
    }
  }
  const std::string folder = program.substr(0, program.rfind('/') + 1);
  std::string text;
  text += "# Made by CreateService and removed by DeleteService of the program's service manager.\n";
  text += "[Unit]\n";
  text += "Description=" + Specifiers(service.display_name) + "\n";
  text += "\n[Service]\n";
  text += "Type=simple\n";
  text += "ExecStart=" + exec + "\n";
  text += "WorkingDirectory=" + Specifiers(folder.empty() ? std::string("/") : folder) + "\n";
  text += "Environment=" + environment + "\n";
  text += "X-QvServiceType=" + std::to_string(service.type) + "\n";
  text += "X-QvCommandLine=" + Encoded(service.binary_path) + "\n";
  text += "\n[Install]\n";
  text += std::string("WantedBy=") + (user_unit ? "default.target" : "multi-user.target") + "\n";
  return text;
}

DWORD OpenManager(DWORD access, std::shared_ptr<ScObject>* manager) {
  DWORD error = ERROR_SUCCESS;
  std::shared_ptr<Bus> bus = Bus::Open(false, &error);
  if (!bus) return error;
  auto object = std::make_shared<ScObject>();
  object->is_manager = true;
  object->access = access;
  object->links = std::make_shared<Links>(std::move(bus));
  *manager = std::move(object);
  return ERROR_SUCCESS;
}

DWORD OpenService(const ScObject& manager, const char* name, std::shared_ptr<ScObject>* service) {
  // The SNMP service is the machine's snmpd.
  const std::string unit = strcasecmp(name, "SNMP") == 0 ? std::string("snmpd.service") : UnitName(name);
  if (unit.empty()) return ERROR_INVALID_NAME;
  DWORD error = ERROR_SUCCESS;
  std::shared_ptr<Bus> bus = manager.links->For(unit, &error);
  if (!bus) return error;
  auto object = std::make_shared<ScObject>();
  error = bus->FindUnit(unit, &object->unit_path);
  if (error != ERROR_SUCCESS) return error;
  object->bus = std::move(bus);
  object->unit = unit;
  object->name = ServiceName(unit);
  *service = std::move(object);
  return ERROR_SUCCESS;
}

DWORD CreateService(const ScObject& manager, const NewService& fresh, std::shared_ptr<ScObject>* service) {
  const std::string unit = UnitName(fresh.name);
  if (unit.empty() || HasControlCharacters(fresh.display_name)) return ERROR_INVALID_NAME;
  if (HasControlCharacters(fresh.binary_path)) return ERROR_INVALID_PARAMETER;
  const UnitFolder folder = UnitFiles();
  const std::string file = folder.path + "/" + unit;
  DWORD error = ERROR_SUCCESS;
  std::shared_ptr<Bus> bus = manager.links->ForOwnUnits(&error);
  if (!bus) return error;
  std::string existing_path;
  if (FileExists(file) || bus->FindUnit(unit, &existing_path) == ERROR_SUCCESS) return ERROR_SERVICE_EXISTS;

  shell::CommandLineProgram program = shell::FindCommandLineProgram(fresh.binary_path);
  if (!program.found.ok()) return program.found.error;
  NewService named = fresh;
  named.name = ServiceName(unit);
  const std::string text =
      UnitFileText(named, program.found.path, shell::SplitArguments(program.rest), folder.user);
  if (!MakeDirectories(folder.path)) return WinErrorFromErrno(errno);
  error = WriteFileAtomically(file, text, 0644);
  if (error != ERROR_SUCCESS) return error;
  error = bus->Reload();
  if (error == ERROR_SUCCESS && fresh.start_type <= SERVICE_AUTO_START) error = bus->EnableUnitFile(unit);
  auto object = std::make_shared<ScObject>();
  if (error == ERROR_SUCCESS) error = bus->FindUnit(unit, &object->unit_path);
  if (error != ERROR_SUCCESS) {
    if (fresh.start_type <= SERVICE_AUTO_START) bus->DisableUnitFile(unit);
    RemoveUnitFile(*bus, unit);
    return error;
  }
  object->bus = std::move(bus);
  object->unit = unit;
  object->name = named.name;
  *service = std::move(object);
  return ERROR_SUCCESS;
}

DWORD DeleteService(const ScObject& service) {
  // Only what the layer made is removed; the system's own units stay.
  const std::string file = UnitFilePath(service.unit);
  if (!FileExists(file)) return ERROR_ACCESS_DENIED;
  DWORD error = service.bus->DisableUnitFile(service.unit);
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_SERVICE_DOES_NOT_EXIST) error = ERROR_SUCCESS;
  if (error != ERROR_SUCCESS) return error;
  if (unlink(file.c_str()) != 0 && errno != ENOENT) return WinErrorFromErrno(errno);
  unlink(ArgumentsPath(service.name).c_str());
  return service.bus->Reload();
}

DWORD QueryStatus(const ScObject& service, SERVICE_STATUS* status) {
  std::string active, sub;
  const DWORD error = service.bus->UnitState(service.unit_path, &active, &sub);
  if (error == ERROR_SUCCESS) *status = StatusOf(active, sub);
  return error;
}

DWORD QueryConfig(const ScObject& service, ServiceRecord* config) {
  config->name = service.name;
  config->type = SERVICE_WIN32_OWN_PROCESS;
  config->account = "LocalSystem";
  DWORD error = StartTypeOf(*service.bus, service.unit_path, &config->start_type);
  if (error == ERROR_SUCCESS) {
    error = service.bus->StringProperty(service.unit_path, "org.freedesktop.systemd1.Unit", "Description",
                                        &config->display_name);
  }
  if (error != ERROR_SUCCESS) return error;
  if (config->display_name.empty()) config->display_name = service.name;
  std::string text;
  if (ReadFile(UnitFilePath(service.unit), &text)) {
    const std::string type = Setting(text, "X-QvServiceType");
    if (!type.empty()) config->type = static_cast<DWORD>(std::strtoul(type.c_str(), nullptr, 10));
    config->binary_path = Decoded(Setting(text, "X-QvCommandLine"));
  } else {
    service.bus->StringProperty(service.unit_path, "org.freedesktop.systemd1.Unit", "FragmentPath",
                                &config->binary_path);
  }
  return ERROR_SUCCESS;
}

DWORD List(const ScObject& manager, std::vector<Listed>* services) {
  std::vector<UnitEntry> units;
  const DWORD error = manager.links->System()->ListServices(&units);
  if (error != ERROR_SUCCESS) return error;
  for (const UnitEntry& u : units) {
    services->push_back(Listed{ServiceName(u.name), u.description.empty() ? ServiceName(u.name) : u.description,
                               StatusOf(u.active_state, u.sub_state)});
  }
  return ERROR_SUCCESS;
}

DWORD Start(const ScObject& service, const std::vector<std::string>& args) {
  SERVICE_STATUS status{};
  DWORD error = QueryStatus(service, &status);
  if (error != ERROR_SUCCESS) return error;
  if (status.dwCurrentState != SERVICE_STOPPED) return ERROR_SERVICE_ALREADY_RUNNING;
  const std::string args_path = ArgumentsPath(service.name);
  if (args.empty()) {
    unlink(args_path.c_str());
  } else {
    std::string text;
    for (const std::string& a : args) text += a + '\0';
    if (!MakeDirectories(ServicesDirectory())) return WinErrorFromErrno(errno);
    if ((error = WriteFileAtomically(args_path, text, 0600)) != ERROR_SUCCESS) return error;
  }
  error = service.bus->StartUnit(service.unit);
  if (error != ERROR_SUCCESS) {
    unlink(args_path.c_str());
    return error;
  }
  // As on Windows, the start has come about once the service is starting.
  const auto deadline = std::chrono::steady_clock::now() + kStartWait;
  for (;;) {
    std::string active, sub;
    bool job = false;
    error = service.bus->UnitState(service.unit_path, &active, &sub);
    if (error == ERROR_SUCCESS) error = service.bus->HasJob(service.unit_path, &job);
    if (error != ERROR_SUCCESS) return error;
    if (active == "active" || active == "activating" || active == "reloading") return ERROR_SUCCESS;
    if (!job) return active == "failed" ? ERROR_PROCESS_ABORTED : ERROR_SUCCESS;
    if (std::chrono::steady_clock::now() >= deadline) return ERROR_SERVICE_REQUEST_TIMEOUT;
    std::this_thread::sleep_for(kStartPoll);
  }
}

DWORD Control(const ScObject& service, DWORD control, SERVICE_STATUS* status) {
  DWORD error = QueryStatus(service, status);
  if (error != ERROR_SUCCESS) return error;
  if (status->dwCurrentState == SERVICE_STOPPED) return ERROR_SERVICE_NOT_ACTIVE;
  if (control == SERVICE_CONTROL_INTERROGATE) return ERROR_SUCCESS;
  if (control != SERVICE_CONTROL_STOP) return ERROR_INVALID_SERVICE_CONTROL;
  if (status->dwCurrentState != SERVICE_RUNNING) return ERROR_SERVICE_CANNOT_ACCEPT_CTRL;
  error = service.bus->StopUnit(service.unit);
  if (error != ERROR_SUCCESS) return error;
  error = QueryStatus(service, status);
  if (error != ERROR_SUCCESS) return error;
  // The stop job may not have begun yet: the service is on its way down.
  if (status->dwCurrentState == SERVICE_RUNNING) {
    status->dwCurrentState = SERVICE_STOP_PENDING;
    status->dwControlsAccepted = 0;
    status->dwWaitHint = 1000;
  }
  return ERROR_SUCCESS;
}

DWORD DisplayName(const ScObject& manager, const char* name, std::string* display_name) {
  std::shared_ptr<ScObject> service;
  DWORD error = OpenService(manager, name, &service);
  if (error != ERROR_SUCCESS) return error;
  error = service->bus->StringProperty(service->unit_path, "org.freedesktop.systemd1.Unit", "Description",
                                       display_name);
  if (error == ERROR_SUCCESS && display_name->empty()) *display_name = service->name;
  return error;
}

DWORD KeyName(const ScObject& manager, const char* display_name, std::string* name) {
  std::vector<Listed> services;
  const DWORD error = List(manager, &services);
  if (error != ERROR_SUCCESS) return error;
  for (const Listed& s : services) {
    if (strcasecmp(s.display_name.c_str(), display_name) == 0) {
      *name = s.name;
      return ERROR_SUCCESS;
    }
  }
  return ERROR_SERVICE_DOES_NOT_EXIST;
}

std::vector<std::string> TakeStartArguments(const std::string& name) {
  const std::string path = ArgumentsPath(name);
  std::string text;
  std::vector<std::string> args;
  if (!ReadFile(path, &text)) return args;
  unlink(path.c_str());
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\0', pos);
    if (end == std::string::npos) end = text.size();
    args.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return args;
}

}  // namespace qvp::services::systemd
