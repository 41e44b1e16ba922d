// Small helpers over Unix-domain stream sockets shared by the channel's server and client.
#pragma once

#include "platform/base/cstring.h"

#include <string>

#include <sys/types.h>

namespace ipc {

// Service names: 1 to 64 letters, digits, ".", "_" and "-", not starting with ".".
bool ValidServiceName(const std::string& name);
// "<folder>/<service>.sock".
std::string SocketPathIn(const std::string& folder, const std::string& service);
// The user of the process at the other end; false when it cannot be told.
bool PeerUid(int fd, uid_t& uid);
// A non-blocking, close-on-exec stream socket connected to path; -1 with errno set on failure
// (EINPROGRESS never happens for a local socket).
int ConnectTo(const std::string& path);
// Sends every byte without blocking and without SIGPIPE; false when the peer is gone or would block.
bool SendNow(int fd, const std::string& bytes);
CString ErrnoText(const char* what, const std::string& path);

}  // namespace ipc
