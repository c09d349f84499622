// The standing share connections: which account each connected share uses,
// and how many callers share the connection.
#include <map>
#include <mutex>
#include <string>

#include "files/smb_share.h"
#include "files/win_error.h"
#include "qvplatform/kernel.h"
#include "qvplatform/net_shares.h"

namespace qvp {
namespace {

struct Connection {
  ShareAccount account;
  unsigned uses = 0;
};

std::mutex g_connections_lock;
std::map<std::string, Connection>& Connections() {
  static std::map<std::string, Connection> connections;
  return connections;
}

}  // namespace

ShareAccount AccountForShare(const UncPath& path) {
  std::lock_guard<std::mutex> lock(g_connections_lock);
  const auto found = Connections().find(path.Key());
  return found != Connections().end() ? found->second.account : ShareAccount{};
}

}  // namespace qvp

DWORD WNetAddConnection2A(LPNETRESOURCEA lpNetResource, LPCSTR lpPassword, LPCSTR lpUserName, DWORD /*dwFlags*/) {
  return qvp::NoThrow<DWORD>(ERROR_NOT_ENOUGH_MEMORY, [&]() -> DWORD {
    DWORD result = NO_ERROR;
    if (lpNetResource == nullptr) {
      result = ERROR_INVALID_PARAMETER;
    } else if (lpNetResource->lpLocalName != nullptr && lpNetResource->lpLocalName[0] != '\0') {
      result = ERROR_BAD_DEVICE;  // no drive letters for shares here
    } else if (lpNetResource->dwType != RESOURCETYPE_ANY && lpNetResource->dwType != RESOURCETYPE_DISK) {
      result = ERROR_BAD_NET_NAME;
    } else {
      qvp::UncPath path;
      if (!qvp::ParseUncPath(lpNetResource->lpRemoteName, &path)) {
        result = ERROR_BAD_NET_NAME;
      } else {
        const qvp::ShareAccount account = qvp::MakeShareAccount(lpUserName, lpPassword);
        {
          // A share that stands connected: the same account joins it, another is refused.
          std::lock_guard<std::mutex> lock(qvp::g_connections_lock);
          const auto found = qvp::Connections().find(path.Key());
          if (found != qvp::Connections().end()) {
            if (!(found->second.account == account)) {
              result = ERROR_SESSION_CREDENTIAL_CONFLICT;
            } else {
              ++found->second.uses;
            }
            SetLastError(result);
            return result;
          }
        }
        result = qvp::CheckShare(path, account, true);
        if (result == NO_ERROR) {
          std::lock_guard<std::mutex> lock(qvp::g_connections_lock);
          qvp::Connection& connection = qvp::Connections()[path.Key()];
          if (connection.uses == 0) {
            connection.account = account;
            connection.uses = 1;
          } else if (connection.account == account) {
            ++connection.uses;  // another caller connected it meanwhile
          } else {
            result = ERROR_SESSION_CREDENTIAL_CONFLICT;
          }
        }
      }
    }
    SetLastError(result);
    return result;
  });
}

DWORD WNetCancelConnection2A(LPCSTR lpName, DWORD /*dwFlags*/, BOOL /*fForce*/) {
  return qvp::NoThrow<DWORD>(ERROR_NOT_ENOUGH_MEMORY, [&]() -> DWORD {
    DWORD result = ERROR_NOT_CONNECTED;
    qvp::UncPath path;
    if (qvp::ParseUncPath(lpName, &path)) {
      std::lock_guard<std::mutex> lock(qvp::g_connections_lock);
      const auto found = qvp::Connections().find(path.Key());
      if (found != qvp::Connections().end()) {
        if (--found->second.uses == 0) qvp::Connections().erase(found);
        result = NO_ERROR;
      }
    }
    SetLastError(result);
    return result;
  });
}
