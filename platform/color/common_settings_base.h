// CCommonSettingsBase: the settings interface that both programs' settings objects implement (the
// profiler's CProfPathSettings family and qvui7's CAppSettings), so that the measuring and density layers
// take either: the settings files, resources, the monitor colour link, the instrument settings and the
// input RGB profile. The operations keep this order in both programs.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/base/cstring.h"
#include "platform/base/res_id.h"
#include "platform/base/win_types.h"

class CIniFile;
class CMdlColorLink;
class CUserSettingsMgr;

class CCommonSettingsBase {
public:
    virtual ~CCommonSettingsBase() = default;

    // The user settings, through which every user-level entry is read and written.
    virtual CIniFile* GetIniFile() = 0;
    virtual CUserSettingsMgr* GetUserSettings() = 0;
    // A copy of a resource by numeric name and type (each taken as 16 bits); null and size 0 when there
    // is none.
    virtual std::unique_ptr<BYTE[]> LoadResourceCopy(unsigned id, unsigned type, size_t* size) = 0;
    // A copy of a resource found by name and type in the resource chain; null and size 0 when it is
    // missing or empty.
    virtual std::unique_ptr<BYTE[]> LoadResourceData(const CResId& name, const CResId& type, size_t* size) = 0;
    // Lab (8192, 3 channels) to monitor RGB (4, 3 channels); null when the monitor profile gives none.
    // The link stays owned by the settings object.
    virtual CMdlColorLink* GetMonitorColorLink() = 0;
    virtual const CString& GetColorimeterPort() = 0;
    virtual int GetColorimeterId() = 0;
    virtual int GetColorimeterNoBeep() = 0;
    virtual int GetGretagConsistency() = 0;
    virtual const CString& GetInputRgbProfilePath() = 0;
    virtual CString GetInputRgbFolder() = 0;
};
