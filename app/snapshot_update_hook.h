// Who starts a snapshot update for an image file: the snapshot threads register here when they run.
// Without them a request does nothing.
#pragma once

#include "platform/base/cstring.h"

#include <functional>

using SnapshotUpdateHook = std::function<void(const CString& path)>;

// Returns the previous hook; an empty one removes it.
SnapshotUpdateHook SetSnapshotUpdateHook(SnapshotUpdateHook hook);
// Asks for a new snapshot of path; false when nobody is registered.
bool StartSnapshotUpdate(const CString& path);
