// The SMB client under the layer's share calls: UNC paths, the accounts of
// the standing connections, and the two questions asked of a server.
#pragma once

#include <sys/statvfs.h>

#include <string>

#include "qvplatform/types.h"

namespace qvp {

// "\\server\share\rest": '\' or '/' separate; rest may be empty.
struct UncPath {
  std::string server;
  std::string share;
  std::string rest;  // the folders below the share, '/'-separated, no leading '/'
  // The connection's name: "\\server\share", lower case.
  std::string Key() const;
};

// True when `path` begins with two separators; then false also when the
// server or share name is missing (out->server or out->share empty).
bool IsUncPath(const char* path);
bool ParseUncPath(const char* path, UncPath* out);

struct ShareAccount {
  bool guest = true;  // no user named: log on as a guest
  std::string domain;
  std::string user;
  std::string password;
  bool operator==(const ShareAccount&) const = default;
};

// "domain\user" or "user"; a null or empty user is the guest.
ShareAccount MakeShareAccount(const char* user, const char* password);

// The account of the connection that stands for the path's share, else the guest.
ShareAccount AccountForShare(const UncPath& path);

// Whether the account reaches the folder: NO_ERROR or the Windows error.
// `logon` reports a refused account as ERROR_LOGON_FAILURE instead of
// ERROR_ACCESS_DENIED.
DWORD CheckShare(const UncPath& path, const ShareAccount& account, bool logon);

// Free space of the share that holds the folder, in bytes.
struct ShareSpace {
  uint64_t total = 0;
  uint64_t free = 0;
  uint64_t available = 0;  // to this account
};
DWORD QueryShareSpace(const UncPath& path, const ShareAccount& account, ShareSpace* out);

}  // namespace qvp
