// UNC paths over libsmbclient. Each question to a server gets a context of
// its own whose authentication callback reads the account from that
// context's user data, so no credential is ever shared between calls. The
// library keeps process-wide state of its own (its configuration, its
// memory stack frames) and this build offers no thread support for it, so
// the calls into it take turns; the client's time-out bounds every wait on
// a server, and so each turn.
#include "files/smb_share.h"

#include <libsmbclient.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include <sys/stat.h>

#include "qvplatform/errors.h"
#include "qvplatform/files.h"
#include "qvplatform/net_shares.h"

#ifndef ERROR_UNEXP_NET_ERR
#define ERROR_UNEXP_NET_ERR 59L
#endif

namespace qvp {
namespace {

constexpr unsigned kDefaultTimeoutMs = 10000;

std::atomic<unsigned short> g_port{0};
std::atomic<unsigned> g_timeout_ms{0};

std::mutex& ClientTurn() {
  static std::mutex turn;
  return turn;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A URL component: everything but the plain characters goes %-escaped, so
// that a name with '%', '#', '?', ';', '@' or a blank reaches the server as written.
std::string Escape(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       (c != 0 && std::strchr("-._~!$&'()*+,=", c) != nullptr);
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string UrlOf(const UncPath& path, bool share_root) {
  std::string url = "smb://" + Escape(path.server);
  const unsigned short port = g_port.load();
  if (port != 0) url += ":" + std::to_string(port);
  url += "/" + Escape(path.share) + "/";
  if (!share_root && !path.rest.empty()) {
    size_t start = 0;
    while (start <= path.rest.size()) {
      size_t end = path.rest.find('/', start);
      if (end == std::string::npos) end = path.rest.size();
      url += Escape(path.rest.substr(start, end - start));
      if (end < path.rest.size()) url += "/";
      start = end + 1;
    }
  }
  return url;
}

void Copy(const std::string& text, char* out, int size) {
  if (out != nullptr && size > 0) std::snprintf(out, static_cast<size_t>(size), "%s", text.c_str());
}

void Authenticate(SMBCCTX* context, const char* /*server*/, const char* /*share*/, char* workgroup,
                  int workgroup_size, char* user, int user_size, char* password, int password_size) {
  const auto* account = static_cast<const ShareAccount*>(smbc_getOptionUserData(context));
  if (account == nullptr || account->guest) {
    Copy("", user, user_size);
    Copy("", password, password_size);
    return;
  }
  if (!account->domain.empty()) Copy(account->domain, workgroup, workgroup_size);
  Copy(account->user, user, user_size);
  Copy(account->password, password, password_size);
}

// One context for one call; freed with its connections when the call ends.
class Session {
 public:
  explicit Session(const ShareAccount& account) : account_(account) {
    context_ = smbc_new_context();
    if (context_ == nullptr) return;
    smbc_setDebug(context_, 0);
    smbc_setOptionUserData(context_, &account_);
    smbc_setFunctionAuthDataWithContext(context_, Authenticate);
    const unsigned timeout = g_timeout_ms.load();
    smbc_setTimeout(context_, static_cast<int>(timeout != 0 ? timeout : kDefaultTimeoutMs));
    smbc_setPort(context_, g_port.load());
    smbc_setOptionUseKerberos(context_, 0);
    smbc_setOptionFallbackAfterKerberos(context_, 1);
    smbc_setOptionUseCCache(context_, 0);
    smbc_setOptionNoAutoAnonymousLogin(context_, account_.guest ? 0 : 1);
    if (smbc_init_context(context_) == nullptr) {
      smbc_free_context(context_, 1);
      context_ = nullptr;
    }
  }
  ~Session() {
    if (context_ != nullptr) smbc_free_context(context_, 1);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  SMBCCTX* context() const { return context_; }

 private:
  ShareAccount account_;
  SMBCCTX* context_ = nullptr;
};

// The Windows error for a failed call on `path`; a missing name is told
// apart by asking for the share itself.
DWORD ErrorOf(int error, Session& session, const UncPath& path, bool logon) {
  switch (error) {
    case EACCES:
    case EPERM:
      return logon ? ERROR_LOGON_FAILURE : ERROR_ACCESS_DENIED;
    case ENOENT:
    case ENOTDIR: {
      if (path.rest.empty()) return ERROR_BAD_NET_NAME;
      struct stat root;
      const std::string url = UrlOf(path, true);
      if (smbc_getFunctionStat(session.context())(session.context(), url.c_str(), &root) == 0) {
        return ERROR_PATH_NOT_FOUND;
      }
      return errno == EACCES || errno == EPERM ? (logon ? ERROR_LOGON_FAILURE : ERROR_ACCESS_DENIED)
                                               : ERROR_BAD_NET_NAME;
    }
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case ECONNREFUSED:
    case ECONNRESET:
    case ECONNABORTED:
    case ETIMEDOUT:
    case EHOSTUNREACH:
    case EHOSTDOWN:
    case ENETUNREACH:
    case ENETDOWN:
    case ENOTCONN:
    case EPIPE:
    case EINVAL:  // a server name that does not resolve
    case ENODEV:
    case ENXIO:
    case EIO:
      return ERROR_BAD_NETPATH;
    default:
      return ERROR_UNEXP_NET_ERR;
  }
}

}  // namespace

void SetShareClientOptions(unsigned short port, unsigned timeout_ms) {
  g_port.store(port);
  g_timeout_ms.store(timeout_ms);
}

std::string UncPath::Key() const {
  std::string key = "\\\\" + server + "\\" + share;
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

bool IsUncPath(const char* path) { return path != nullptr && IsSeparator(path[0]) && IsSeparator(path[1]); }

bool ParseUncPath(const char* path, UncPath* out) {
  *out = UncPath{};
  if (!IsUncPath(path)) return false;
  std::vector<std::string> parts;
  std::string part;
  for (const char* p = path + 2;; ++p) {
    if (*p == '\0' || IsSeparator(*p)) {
      if (!part.empty()) parts.push_back(part);
      part.clear();
      if (*p == '\0') break;
    } else {
      part += *p;
    }
  }
  // "\\\server" or "\\server\\share" (an empty name between separators) names no share.
  if (IsSeparator(path[2])) return false;
  if (parts.size() < 2) return false;
  out->server = parts[0];
  out->share = parts[1];
  for (size_t i = 2; i < parts.size(); ++i) {
    if (parts[i] == ".") continue;
    if (parts[i] == "..") return false;  // no climbing out of the share
    if (!out->rest.empty()) out->rest += '/';
    out->rest += parts[i];
  }
  return true;
}

ShareAccount MakeShareAccount(const char* user, const char* password) {
  ShareAccount account;
  if (user == nullptr || *user == '\0') return account;
  account.guest = false;
  const std::string name = user;
  const size_t slash = name.find('\\');
  if (slash != std::string::npos) {
    account.domain = name.substr(0, slash);
    account.user = name.substr(slash + 1);
  } else {
    account.user = name;
  }
  account.password = password != nullptr ? password : "";
  return account;
}

DWORD CheckShare(const UncPath& path, const ShareAccount& account, bool logon) {
  std::lock_guard<std::mutex> turn(ClientTurn());
  Session session(account);
  if (session.context() == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  struct stat st;
  const std::string url = UrlOf(path, false);
  if (smbc_getFunctionStat(session.context())(session.context(), url.c_str(), &st) != 0) {
    return ErrorOf(errno, session, path, logon);
  }
  return S_ISDIR(st.st_mode) ? static_cast<DWORD>(NO_ERROR) : static_cast<DWORD>(ERROR_PATH_NOT_FOUND);
}

DWORD QueryShareSpace(const UncPath& path, const ShareAccount& account, ShareSpace* out) {
  std::lock_guard<std::mutex> turn(ClientTurn());
  Session session(account);
  if (session.context() == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  struct statvfs vfs;
  std::memset(&vfs, 0, sizeof vfs);
  std::string url = UrlOf(path, false);
  if (smbc_getFunctionStatVFS(session.context())(session.context(), url.data(), &vfs) != 0) {
    return ErrorOf(errno, session, path, false);
  }
  // The client gives the server's allocation unit as bytes per sector
  // (f_bsize) times sectors per unit (f_frsize).
  const uint64_t unit = static_cast<uint64_t>(vfs.f_bsize) * (vfs.f_frsize != 0 ? vfs.f_frsize : 1);
  out->total = static_cast<uint64_t>(vfs.f_blocks) * unit;
  out->free = static_cast<uint64_t>(vfs.f_bfree) * unit;
  out->available = static_cast<uint64_t>(vfs.f_bavail) * unit;
  return NO_ERROR;
}

}  // namespace qvp
