// Tests only: monitoring of many devices that all fail together, in a process
// of its own that the test kills at some moment while their alerts are raised.
// Arguments: the program directory (profiles ready) and the number of devices.
// Prints "FAILING" when the devices start to fail.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "alert_plugin.h"
#include "alert_queues.h"
#include "monitor_engine.h"

namespace {

std::atomic<bool> g_failing{false};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const int devices = std::atoi(argv[2]);
  uint64_t tick = 5'000'000;
  time_t now = 1'700'000'000;
  CAlertPlugin plugin(nullptr, argv[1]);
  MonitorEngine engine(&plugin);
  plugin.SetDeviceList(&engine);
  engine.SetClock([&] { return tick; }, [&] { return now; });
  engine.SetProbe([](const ProbeTarget&, std::string& message, const ProbeOptions&) {
    if (!g_failing.load()) return 1;
    message = "10061 Connection refused";
    return 0;
  });
  engine.Prepare();
  // Alerts are spooled, none delivered: a spool file is all that keeps one.
  plugin.GetEmailQueue()->StartWithoutThread();
  for (int tested = 0, pass = 0; tested < devices && pass < devices * 100; ++pass) {
    if (engine.RunPass()) ++tested;
    tick += 100;
  }
  g_failing.store(true);
  std::printf("FAILING\n");
  std::fflush(stdout);
  for (;;) {
    engine.RunPass();
    tick += 1000;
    now += 1;
  }
}
