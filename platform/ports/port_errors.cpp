/*
 * Translates errno values into the Win32 codes of port_error with one switch, so that callers of
 * LastError see a single set of codes. Several errno values can share a code.
 */
#include "platform/ports/port_errors.h"

#include <cerrno>

DWORD Win32ErrorFromErrno(int error) {
    using namespace port_error;
    switch (error) {
    case 0: return kNone;
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return kAccessDenied;
    case EBADF: return kInvalidHandle;
    case EBUSY:
    // On Linux EWOULDBLOCK has the same value as EAGAIN and needs no case.
    case EAGAIN: return kBusy;
    case ENOSPC: return kDiskFull;
    case ETIMEDOUT: return kSemTimeout;
    case EPIPE: return kNoData;
    case EIO: return kIoDevice;
    case ENXIO:
    case ENODEV: return kNotReady;
    case ECONNREFUSED: return kConnectionRefused;
    case ENETUNREACH:
    case ENETDOWN: return kNetworkUnreachable;
    case EHOSTUNREACH:
    case EHOSTDOWN: return kHostUnreachable;
    case ECONNRESET:
    case ECONNABORTED: return kConnectionReset;
    case EINVAL: return kInvalidParameter;
    // An errno without a case of its own still reports a failure, never kNone.
    default: return kGenFailure;
    }
}
