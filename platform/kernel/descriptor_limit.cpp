// A Windows process may hold open handles until memory runs out; a Linux
// process holds as many descriptors as its soft limit, which is commonly
// 1,024. When the layer is loaded it raises the soft limit to the hard
// limit, so that the program's sockets and files are bounded as on Windows by
// what the system allows, not by a default meant for programs that wait with
// select(). The layer itself never puts a descriptor into an fd_set.
#include <sys/resource.h>

namespace {

struct RaiseDescriptorLimit {
  RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);  // a refusal leaves the limit as it was
  }
};

const RaiseDescriptorLimit g_raiseDescriptorLimit;

}  // namespace
