/*
 * Lets a plug-in read and write a CDeviceEnv through plain C function pointers, with the
 * environment travelling as the opaque context that each callback casts back.
 */
#include "output/plugin_settings.h"

#include <algorithm>
#include <cstring>

#include "platform/base/device_env.h"

namespace {

std::uint32_t GetString(void* context, const char* key, const char* defaultValue, char* buffer,
                        std::uint32_t size) {
    auto* environment = static_cast<CDeviceEnv*>(context);
    CString value = (environment && key) ? environment->GetString(key, defaultValue ? defaultValue : "")
                                         : CString(defaultValue);
    std::uint32_t length = static_cast<std::uint32_t>(value.GetLength());
    if (buffer && size > 0) {
        // One byte is kept for the terminator. An 8-character value in a buffer of 5 is cut to 4
        // characters, yet 8 is returned, so the caller can tell that it was truncated.
        std::uint32_t n = std::min(length, size - 1);
        std::memcpy(buffer, value.c_str(), n);
        buffer[n] = '\0';
    }
    return length;
}

std::int32_t GetInt(void* context, const char* key, std::int32_t defaultValue) {
    auto* environment = static_cast<CDeviceEnv*>(context);
    if (!environment || !key) return defaultValue;
    CString text = environment->GetString(key, "");
    int value = 0;
    // Text that is not a number gives the caller's default, not 0.
    return CIniFile::ParseInt(text.str(), value) ? value : defaultValue;
}

std::int32_t PutString(void* context, const char* key, const char* value) {
    auto* environment = static_cast<CDeviceEnv*>(context);
    // Writing needs the settings behind the environment; without them the result is 0, meaning not
    // stored.
    if (!environment || !key || !environment->GetSettings()) return 0;
    return environment->GetSettings()->PutString(environment->GetSectionName(), key, value) ? 1 : 0;
}

}  // namespace

CPluginSettings::CPluginSettings(CDeviceEnv* environment) {
    m_record.size = sizeof(CldSettings);
    m_record.context = environment;
    m_record.getString = &GetString;
    m_record.getInt = &GetInt;
    m_record.putString = &PutString;
}
