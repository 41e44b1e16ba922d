// A settings object for the measuring tests: the port is a member, resources come from the
// process resource chain, and there is nothing else.
#pragma once

#include <cstring>

#include "platform/base/res_chain.h"
#include "platform/color/common_settings_base.h"

// Tests set the port directly and fill the resource chain; the remaining getters answer null, 0 or
// an empty text.
class CMeasureSettingsStub : public CCommonSettingsBase {
public:
    CIniFile* GetIniFile() override { return nullptr; }
    CUserSettingsMgr* GetUserSettings() override { return nullptr; }
    std::unique_ptr<BYTE[]> LoadResourceCopy(unsigned id, unsigned type, size_t* size) override {
        // Both ids are cut to 16 bits, the width of a numeric resource id.
        return LoadResourceData(CResId(uint16_t(id)), CResId(uint16_t(type)), size);
    }
    std::unique_ptr<BYTE[]> LoadResourceData(const CResId& name, const CResId& type, size_t* size) override {
        *size = 0;
        // The chain takes the type before the name, the reverse of this method's parameters.
        ResBytes bytes = AfxGetResourceChain().FindData(type, name);
        // An empty resource counts as a missing one: the result is null and the size stays 0.
        if (bytes.empty()) return nullptr;
        // The caller owns this copy, so it stays valid after the chain is cleared.
        auto copy = std::make_unique<BYTE[]>(bytes.size());
        std::memcpy(copy.get(), bytes.data(), bytes.size());
        *size = bytes.size();
        return copy;
    }
    CMdlColorLink* GetMonitorColorLink() override { return nullptr; }
    const CString& GetColorimeterPort() override { return port; }
    int GetColorimeterId() override { return 0; }
    int GetColorimeterNoBeep() override { return 0; }
    int GetGretagConsistency() override { return 0; }
    // The return type is a reference, so it needs an object that outlives the call; a test that
    // sets the port changes this path as well.
    const CString& GetInputRgbProfilePath() override { return port; }
    CString GetInputRgbFolder() override { return ""; }

    CString port;
};
