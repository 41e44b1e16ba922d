// Setting up and removing a queue: its desktop entries (the Programs menu group and, on request,
// autostart), its registry key and the printer-port entry through which the layout program prints
// into its spool folder. Each step has a code, given back when the step fails; a failed setup
// undoes the steps done before it.
#pragma once

#include "platform/base/cstring.h"

#include <functional>

class CIniFile;
class CQueueRegistry;

struct QueueSetupInfo {
    int mode = 0;  // 0 set up, 1 remove
    CString name;
    int monitor = 0;
    CString spoolDir;
    CString port;
    int autostart = 1;
    int deleteDirectory = 0;
};

// Where the steps work: every folder is given, so tests run them in a temporary root.
struct QueueSetupPlaces {
    CString program;       // the program the entries start
    CString applications;  // the desktop's applications folder; the group is a folder below it
    CString autostart;     // the desktop's autostart folder
    CQueueRegistry* registry = nullptr;
    CIniFile* settings = nullptr;  // the user settings, which hold the printer-port entries
    // Stops a print thread of this queue run by this process and waits for it (may be empty).
    std::function<void(const CString& name)> stopPrinter;
};

// The places of the running program: /proc/self/exe, $XDG_DATA_HOME/applications and
// $XDG_CONFIG_HOME/autostart (with their defaults below the home folder).
QueueSetupPlaces DefaultSetupPlaces(CQueueRegistry& registry, CIniFile& settings);

enum : int {
    kSetupBadName = 9,    // a name that cannot become a file, key or command-line argument
    kSetupPortEntry = 8,  // the printer-port entry could not be written
    kRemovePrinting = 8,  // a job of the queue is printing
};

// Names the operator may type: a queue key name that is also a plain file name and a safe
// command-line argument (no quotes, "$", "`", "\", "%", no leading "." or "-").
bool IsValidSetupName(const CString& name);

int InstallQueue(const QueueSetupInfo& info, const QueueSetupPlaces& places);
int UninstallQueue(const QueueSetupInfo& info, const QueueSetupPlaces& places);

// The text of a desktop entry's "Comment" key; false when the file is not readable as one.
bool GetDesktopEntryComment(const CString& path, CString& comment);
// A desktop-entry Exec argument: double-quoted, with the reserved characters escaped.
CString QuoteExecArgument(const CString& text);

// Whether this user may set up queues: root, or write access to the registry store's folder.
bool IsUserAdmin(const CQueueRegistry& registry);
