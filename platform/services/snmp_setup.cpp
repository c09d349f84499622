// The program's SNMP agent on this machine: snmpd's snippet and the agent's
// service (see qvplatform/services.h).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kernel/environment.h"
#include "qvplatform.h"
#include "services/systemd_bus.h"

namespace qvp {
namespace {

constexpr char kSnippetName[] = "quorvane.conf";

std::string Env(const char* name) {
  std::optional<std::string> value = ReadEnvironment(name);
  return value ? *value : std::string();
}

std::string MasterProgram() {
  const std::string configured = Env("QV_SNMPD");
  return configured.empty() ? std::string("/usr/sbin/snmpd") : configured;
}

std::string SnippetPath() {
  std::string folder = Env("QV_SNMPD_CONF_DIR");
  if (folder.empty()) folder = "/etc/snmp/snmpd.conf.d";
  return folder + "/" + kSnippetName;
}

std::string SnmpdConfig() {
  const std::string configured = Env("QV_SNMPD_CONF");
  return configured.empty() ? std::string("/etc/snmp/snmpd.conf") : configured;
}

// Whether the configuration has "includeDir <folder>" (a trailing slash allowed).
bool IncludesFolder(const std::string& config, const std::string& folder) {
  std::ifstream in(config);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string keyword, path;
    words >> keyword >> path;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (keyword == "includeDir" && path == folder) return true;
  }
  return false;
}

std::string SnippetText() {
  return "# The Quorvane SNMP agent: snmpd is its AgentX master.\n"
         "master agentx\n"
         "agentXSocket " + SnmpAgentSocket() + "\n"
         "agentXPerms 0660 0770\n";
}

// The agent's service: "QVAgent" (a unit) where systemd runs, else "SNMP".
const char* AgentServiceName() { return services::systemd::Runs() ? "QVAgent" : "SNMP"; }
const char* AgentDisplayName() { return services::systemd::Runs() ? "Quorvane SNMP Agent" : "SNMP Service"; }

// Creates the service, or changes its program when it exists.
bool MakeService(const std::string& commandLine, bool boot, std::string* error) {
  SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  if (manager == nullptr) {
    *error = "the service manager could not be opened (" + std::to_string(GetLastError()) + ")";
    return false;
  }
  const DWORD start = boot ? SERVICE_AUTO_START : SERVICE_DEMAND_START;
  SC_HANDLE service = OpenServiceA(manager, AgentServiceName(), SERVICE_ALL_ACCESS);
  bool made = false;
  if (service != nullptr) {
    made = ChangeServiceConfigA(service, SERVICE_WIN32_OWN_PROCESS, start, SERVICE_ERROR_NORMAL,
                                commandLine.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                AgentDisplayName()) != FALSE;
  } else {
    service = CreateServiceA(manager, AgentServiceName(), AgentDisplayName(), SERVICE_ALL_ACCESS,
                             SERVICE_WIN32_OWN_PROCESS, start, SERVICE_ERROR_NORMAL, commandLine.c_str(), nullptr,
                             nullptr, nullptr, nullptr, nullptr);
    made = service != nullptr;
  }
  if (!made) *error = std::string("the service \"") + AgentServiceName() + "\" could not be made (" +
                      std::to_string(GetLastError()) + ")";
  if (service != nullptr) CloseServiceHandle(service);
  CloseServiceHandle(manager);
  return made;
}

}  // namespace

bool SnmpMasterInstalled() { return access(MasterProgram().c_str(), X_OK) == 0; }

std::string SnmpAgentSocket() { return StateDirectory() + "/qvagent.sock"; }

SnmpSetup CurrentSnmpSetup() {
  SnmpSetup setup;
  setup.snippet_path = SnippetPath();
  setup.snippet_text = SnippetText();
  struct stat st {};
  setup.snippet_written = stat(setup.snippet_path.c_str(), &st) == 0;
  const std::string folder = std::filesystem::path(setup.snippet_path).parent_path().string();
  setup.include_line = "includeDir " + folder;
  if (!IncludesFolder(SnmpdConfig(), folder)) setup.include_missing_in = SnmpdConfig();
  return setup;
}

bool RegisterSnmpAgent(const char* agent_program, SnmpSetup* setup) {
  *setup = CurrentSnmpSetup();
  std::error_code ignored;
  std::filesystem::create_directories(StateDirectory(), ignored);
  {
    const std::string temporary = setup->snippet_path + ".new";
    std::ofstream out(temporary, std::ios::trunc);
    out << setup->snippet_text;
    out.close();
    setup->snippet_written = out.good() && std::rename(temporary.c_str(), setup->snippet_path.c_str()) == 0;
    if (!setup->snippet_written) {
      setup->error = setup->snippet_path + ": " + std::strerror(errno);
      unlink(temporary.c_str());
    }
  }
  // Where systemd runs, snmpd is the machine's unit and the agent a unit of
  // its own; elsewhere one service runs both.
  const bool systemd = services::systemd::Runs();
  const std::string line = "\"" + std::string(agent_program) + "\"" + (systemd ? "" : " --snmpd") + " -x \"" +
                           SnmpAgentSocket() + "\"";
  std::string error;
  if (!MakeService(line, systemd, &error)) {
    setup->error = error;
    return false;
  }
  if (systemd) {
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    SC_HANDLE agent = manager != nullptr ? OpenServiceA(manager, "QVAgent", SERVICE_ALL_ACCESS) : nullptr;
    if (agent != nullptr) {
      StartServiceA(agent, 0, nullptr);
      CloseServiceHandle(agent);
    }
    if (manager != nullptr) CloseServiceHandle(manager);
  }
  return true;
}

bool UnregisterSnmpAgent(SnmpSetup* setup) {
  *setup = CurrentSnmpSetup();
  bool ok = true;
  if (setup->snippet_written && unlink(setup->snippet_path.c_str()) != 0 && errno != ENOENT) {
    setup->error = setup->snippet_path + ": " + std::strerror(errno);
    ok = false;
  } else {
    setup->snippet_written = false;
  }
  // Where systemd runs the agent's own unit goes; the layer's "SNMP" stays,
  // as snmpd alone once restarted without the snippet.
  if (services::systemd::Runs()) {
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    SC_HANDLE agent = manager != nullptr ? OpenServiceA(manager, "QVAgent", SERVICE_ALL_ACCESS) : nullptr;
    if (agent != nullptr) {
      SERVICE_STATUS status{};
      ControlService(agent, SERVICE_CONTROL_STOP, &status);
      DeleteService(agent);
      CloseServiceHandle(agent);
    }
    if (manager != nullptr) CloseServiceHandle(manager);
  }
  return ok;
}

}  // namespace qvp
