// Win32 error codes the ports report, and the mapping from errno.
#pragma once

#include "platform/base/win_types.h"

namespace port_error {
constexpr DWORD kNone = 0;
constexpr DWORD kFileNotFound = 2;
constexpr DWORD kPathNotFound = 3;
constexpr DWORD kAccessDenied = 5;
constexpr DWORD kInvalidHandle = 6;
constexpr DWORD kInvalidData = 13;
constexpr DWORD kNotReady = 21;
constexpr DWORD kWriteFault = 29;
constexpr DWORD kGenFailure = 31;
constexpr DWORD kUnexpectedNetError = 59;
constexpr DWORD kInvalidParameter = 87;
constexpr DWORD kDiskFull = 112;
constexpr DWORD kSemTimeout = 121;    // a connection or an answer did not come in time
constexpr DWORD kBusy = 170;
constexpr DWORD kNoData = 232;        // the other end closed
constexpr DWORD kIoDevice = 1117;
constexpr DWORD kCounterTimeout = 1121;  // the write time-out ran out
constexpr DWORD kBadDevice = 1200;       // no such port
constexpr DWORD kConnectionRefused = 1225;
constexpr DWORD kNetworkUnreachable = 1231;
constexpr DWORD kHostUnreachable = 1232;
constexpr DWORD kConnectionReset = 10054;
constexpr DWORD kHostNotFound = 11001;
}  // namespace port_error

DWORD Win32ErrorFromErrno(int error);
