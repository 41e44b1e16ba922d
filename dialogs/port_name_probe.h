// Whether a typed name can be a printer port: a parallel or serial port, an LPR destination
// ("host:queue"), or an existing device, file or folder. Probing never truncates, never blocks on a
// FIFO and never leaves a file behind.
#pragma once

#include "platform/base/cstring.h"

#include <functional>
#include <string>

// ProbeFolderAccess results.
enum {
    FOLDER_WRITABLE = 0,
    FOLDER_READ_ONLY = 1,
    FOLDER_MISSING = 2,  // does not exist or is not a folder
    FOLDER_ERROR = 3,
};

// Whether path is a folder print files can be written into. mounts is the mount table to look for
// read-only disc file systems in.
int ProbeFolderAccess(const char* path, const char* mounts = "/proc/self/mounts");

// "LPT3:" for a typed "lpt3" (and "COM3:" for "com3") when 0 < n < 10; else text unchanged and
// *number 0.
CString NormalizePortShortcut(const CString& text, int* number);

// Whether host names a machine: a dotted numeric address or a name the resolver finds.
bool IsKnownHost(const std::string& host);

// The device a parallel or serial port number stands for here.
std::string PortShortcutDevice(bool serial, int number);

struct CPortProbe {
    std::function<bool(const std::string& host)> isHost = IsKnownHost;
    const char* mounts = "/proc/self/mounts";

    // True and the name to store when typed can be a port.
    bool Accept(const CString& typed, CString& accepted) const;

private:
    bool AcceptExisting(const CString& name, int shortcut, bool serial) const;
};
