/*
 * Holds one process-wide callback, which StartSnapshotUpdate calls directly on the caller's
 * thread; setting a new one hands back the old.
 */
#include "app/snapshot_update_hook.h"

namespace {

SnapshotUpdateHook& Hook() {
    static SnapshotUpdateHook hook;
    return hook;
}

}  // namespace

SnapshotUpdateHook SetSnapshotUpdateHook(SnapshotUpdateHook hook) {
    SnapshotUpdateHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}

bool StartSnapshotUpdate(const CString& path) {
    if (!Hook()) return false;
    Hook()(path);
    return true;
}
