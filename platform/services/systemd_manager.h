// The manager's calls where systemd runs: the system's units stand for the
// services ("ssh" is ssh.service), and a service the layer creates becomes a
// unit file of its own (see systemd_bus.h for the folders).
//
// Status: active (and reloading) is RUNNING, activating START_PENDING,
// deactivating STOP_PENDING, inactive and failed STOPPED. StartServiceA is
// StartUnit "replace" and waits (at most 30 seconds) until the unit is
// activating or active; a unit that fails to start answers ERROR_PROCESS_ABORTED.
// ControlService takes STOP (StopUnit) and INTERROGATE. Start arguments reach
// the layer's own service programs through <state>/services/<name>.args,
// which the dispatcher reads and removes.
#pragma once

#include <string>
#include <vector>

#include "services/sc_handles.h"

namespace qvp::services::systemd {

struct NewService {
  std::string name;
  std::string display_name;
  DWORD type = SERVICE_WIN32_OWN_PROCESS;
  DWORD start_type = SERVICE_DEMAND_START;
  std::string binary_path;
};

// Each returns ERROR_SUCCESS or the Windows error.
DWORD OpenManager(DWORD access, std::shared_ptr<ScObject>* manager);
DWORD OpenService(const ScObject& manager, const char* name, std::shared_ptr<ScObject>* service);
DWORD CreateService(const ScObject& manager, const NewService& fresh, std::shared_ptr<ScObject>* service);
DWORD DeleteService(const ScObject& service);
DWORD QueryStatus(const ScObject& service, SERVICE_STATUS* status);
// The configuration in the form of a database record.
DWORD QueryConfig(const ScObject& service, ServiceRecord* config);
struct Listed {
  std::string name;
  std::string display_name;
  SERVICE_STATUS status;
};
DWORD List(const ScObject& manager, std::vector<Listed>* services);
DWORD Start(const ScObject& service, const std::vector<std::string>& args);
DWORD Control(const ScObject& service, DWORD control, SERVICE_STATUS* status);
DWORD DisplayName(const ScObject& manager, const char* name, std::string* display_name);
DWORD KeyName(const ScObject& manager, const char* display_name, std::string* name);

// The unit file text of a service the layer creates. `program` is the Linux
// path of its program, `args` the arguments that follow.
std::string UnitFileText(const NewService& service, const std::string& program, const std::vector<std::string>& args,
                         bool user_unit);

// For the dispatcher: the start arguments left for the service, removed as they are read.
std::vector<std::string> TakeStartArguments(const std::string& name);

}  // namespace qvp::services::systemd
