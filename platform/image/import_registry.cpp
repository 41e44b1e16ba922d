// The process's importer registry.
#include "platform/image/import_registry.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace {

std::atomic<CImpLibMgr*> g_installed{nullptr};

// Made by the first call that finds no installed registry, and only once even when several threads
// ask together. It then stays until the process ends, whatever is installed later.
CImpLibMgr& DefaultRegistry() {
    static std::once_flag once;
    static std::unique_ptr<CImpLibMgr> registry;
    std::call_once(once, [] { registry = std::make_unique<CImpLibMgr>(nullptr); });
    return *registry;
}

}  // namespace

CImpLibMgr& AfxGetImportRegistry() {
    CImpLibMgr* installed = g_installed.load();
    return installed ? *installed : DefaultRegistry();
}

void AfxSetImportRegistry(CImpLibMgr* registry) { g_installed.store(registry); }
