// Connections to the shares of SMB servers ("MPR.DLL"): a UNC path
// "\\server\share\folder" reaches the share over SMB, with the account the
// connection was made with. GetDiskFreeSpaceA/ExA (files.h) answer for a UNC
// path through the same client.
//
// A connection here has no drive letter: it records the account for the
// server's share and checks it with the server at once, so that a wrong
// password, a missing share or a server that does not answer fail the call
// with the Windows error for it. While a connection stands, every call on a
// path of that share uses its account; without one a call logs on as a guest.
// Each call talks to the server on its own session with its own credentials,
// and every wait on the server ends after the client's time-out.
#pragma once

#include "qvplatform/errors.h"
#include "qvplatform/types.h"

#ifndef ERROR_BAD_NETPATH
#define ERROR_BAD_NETPATH 53L
#endif
#ifndef ERROR_BAD_NET_NAME
#define ERROR_BAD_NET_NAME 67L
#endif
#ifndef ERROR_INVALID_PASSWORD
#define ERROR_INVALID_PASSWORD 86L
#endif
#ifndef ERROR_SESSION_CREDENTIAL_CONFLICT
#define ERROR_SESSION_CREDENTIAL_CONFLICT 1219L
#endif
#ifndef ERROR_LOGON_FAILURE
#define ERROR_LOGON_FAILURE 1326L
#endif
#ifndef ERROR_BAD_DEVICE
#define ERROR_BAD_DEVICE 1200L
#endif
#ifndef ERROR_NOT_CONNECTED
#define ERROR_NOT_CONNECTED 2250L
#endif

#define RESOURCE_CONNECTED 0x00000001
#define RESOURCE_GLOBALNET 0x00000002
#define RESOURCETYPE_ANY 0x00000000
#define RESOURCETYPE_DISK 0x00000001
#define RESOURCEDISPLAYTYPE_SHARE 0x00000003
#define RESOURCEUSAGE_CONNECTABLE 0x00000001
#define CONNECT_UPDATE_PROFILE 0x00000001
#define CONNECT_TEMPORARY 0x00000004

typedef struct _NETRESOURCEA {
  DWORD dwScope;
  DWORD dwType;
  DWORD dwDisplayType;
  DWORD dwUsage;
  LPSTR lpLocalName;
  LPSTR lpRemoteName;
  LPSTR lpComment;
  LPSTR lpProvider;
} NETRESOURCEA, *LPNETRESOURCEA;

// Connects the share of lpRemoteName ("\\server\share", any folder below it
// allowed) with the account: "user" or "domain\user"; a null user logs on as
// a guest. A local (drive) name is refused with ERROR_BAD_DEVICE. Connecting
// a share that stands connected with the same account counts one more user of
// the connection; with another account it fails with
// ERROR_SESSION_CREDENTIAL_CONFLICT. NO_ERROR or the Windows error:
// ERROR_LOGON_FAILURE (the server refused the account), ERROR_ACCESS_DENIED,
// ERROR_BAD_NET_NAME (no such share), ERROR_BAD_NETPATH (no server answered,
// in time or at all).
QV_API DWORD WNetAddConnection2A(LPNETRESOURCEA lpNetResource, LPCSTR lpPassword, LPCSTR lpUserName,
                                 DWORD dwFlags);
// Ends one use of the connection of the share of lpName; the last use drops
// it. ERROR_NOT_CONNECTED when none stands. fForce changes nothing: no file
// stays open on a connection.
QV_API DWORD WNetCancelConnection2A(LPCSTR lpName, DWORD dwFlags, BOOL fForce);

namespace qvp {

// The SMB client's TCP port (0: the standard ports) and its time-out for
// each wait on a server in milliseconds (0: the default, 10 seconds).
void SetShareClientOptions(unsigned short port, unsigned timeout_ms);

}  // namespace qvp
