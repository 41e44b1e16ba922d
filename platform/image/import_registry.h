// The process's importer registry, for readers that are not handed one (snapshots, the import
// dialog): the registry a program installed, else one made on first use from the main settings.
#pragma once

#include "platform/image/imp_lib_mgr.h"

CImpLibMgr& AfxGetImportRegistry();
// Installs the program's own registry (not owned; it must outlive its use); null returns to the
// process's default one.
void AfxSetImportRegistry(CImpLibMgr* registry);
