// The system's service manager where systemd runs: its units over D-Bus
// (sd-bus), every call bounded in time.
//
// The road is taken when $QV_SYSTEMD_BUS names a bus address (tests point the
// layer at a peer of their own) or, without it, when /run/systemd/system
// exists and $QV_TEST is not set (the test suite reaches only a bus it
// names). QV_SYSTEMD_BUS=off keeps the layer's own service database.
// $QV_SYSTEMD_UNIT_DIR replaces the folder where the layer writes the unit
// files of the services it creates (/etc/systemd/system for root,
// ~/.config/systemd/user otherwise).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "qvplatform/services.h"

struct sd_bus;

namespace qvp::services::systemd {

// Whether the service manager answers through systemd here.
bool Runs();

// The folder for the unit files of the services the layer creates, and
// whether their units belong to the user's own manager.
struct UnitFolder {
  std::string path;
  bool user = false;
};
UnitFolder UnitFiles();

// "ssh" -> "ssh.service"; a name already ending in ".service" is kept. Empty
// when the name cannot be a unit's.
std::string UnitName(const std::string& service_name);
// "ssh.service" -> "ssh".
std::string ServiceName(const std::string& unit_name);

// ActiveState and SubState as a service status.
SERVICE_STATUS StatusOf(const std::string& active_state, const std::string& sub_state);

struct UnitEntry {
  std::string name;  // the unit's, with ".service"
  std::string description;
  std::string active_state;
  std::string sub_state;
};

// One connection to a service manager. Calls are serialised; each is bounded
// by the call time-out (a hung peer fails the call, ERROR_SERVICE_REQUEST_TIMEOUT).
class Bus {
 public:
  // The system manager, or the user's own (user = true); the address of
  // $QV_SYSTEMD_BUS serves both. Null with *error set when it cannot be reached.
  static std::shared_ptr<Bus> Open(bool user, DWORD* error);
  ~Bus();
  Bus(const Bus&) = delete;
  Bus& operator=(const Bus&) = delete;

  // The unit's object path; ERROR_SERVICE_DOES_NOT_EXIST when the manager
  // knows no such unit.
  DWORD FindUnit(const std::string& unit, std::string* path);
  DWORD UnitState(const std::string& path, std::string* active_state, std::string* sub_state);
  DWORD StringProperty(const std::string& path, const char* interface, const char* name, std::string* value);
  // Whether the unit has a job queued or running.
  DWORD HasJob(const std::string& path, bool* job);
  DWORD ListServices(std::vector<UnitEntry>* units);
  DWORD StartUnit(const std::string& unit);
  DWORD StopUnit(const std::string& unit);
  DWORD EnableUnitFile(const std::string& unit);
  DWORD DisableUnitFile(const std::string& unit);
  DWORD Reload();

 private:
  explicit Bus(sd_bus* bus) : bus_(bus) {}
  std::mutex lock_;
  sd_bus* bus_;
  bool timed_out_ = false;  // guarded by lock_
};

// The connections of one manager handle: the system manager's, and the
// user's own manager's for the units of the user's folder (opened when first needed).
class Links {
 public:
  explicit Links(std::shared_ptr<Bus> system) : system_(std::move(system)) {}
  // The manager that runs the unit: the user's when the unit file lies in the
  // user's unit folder, else the system's.
  std::shared_ptr<Bus> For(const std::string& unit, DWORD* error);
  std::shared_ptr<Bus> ForOwnUnits(DWORD* error);
  const std::shared_ptr<Bus>& System() const { return system_; }

 private:
  std::mutex lock_;
  std::shared_ptr<Bus> system_;
  std::shared_ptr<Bus> user_;
};

}  // namespace qvp::services::systemd
