// CPluginSettings: an environment (CDeviceEnv) handed across the plug-in boundary as the C record of
// plugins/sdk/plugin_settings.h. It must outlive every plug-in object it was given to.
#pragma once

#include "plugins/sdk/plugin_settings.h"

class CDeviceEnv;

class CPluginSettings {
public:
    explicit CPluginSettings(CDeviceEnv* environment);
    CPluginSettings(const CPluginSettings&) = delete;
    CPluginSettings& operator=(const CPluginSettings&) = delete;

    const CldSettings* Get() const { return &m_record; }

private:
    CldSettings m_record;
};
