// CProfileBase: an ICC profile file as the colour transforms see it: its path, the error of the last
// load, the colour space the profile is meant for, and what the loaded file says of itself (class,
// colour space, description). The channel counts belong to the profile object, not to the file.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

// The loader's error: the file cannot be read, is no ICC profile, or is damaged.
constexpr int ICC_ERROR_LOAD = 901;
// A signature of -1: not set.
constexpr DWORD ICC_NO_SIGNATURE = 0xFFFFFFFFu;

class CProfileBase {
public:
    CProfileBase() = default;
    CProfileBase(int channels, DWORD signature) : m_channels(channels), m_signature(signature) {}
    virtual ~CProfileBase() = default;

    // Reads the file's header and description. Success (non-zero): error 0 and the path kept.
    // Failure: error 901 and the profile empty.
    virtual BOOL LoadIccFile(const char* path);
    // Empties the profile: no path, no error, nothing read. Channels and signature stay.
    void None();

    const CString& GetPath() const { return m_path; }
    void SetPath(const char* path) { m_path = path ? path : ""; }
    int GetError() const { return m_error; }
    void SetError(int error) { m_error = error; }
    DWORD GetSignature() const { return m_signature; }
    void SetSignature(DWORD signature) { m_signature = signature; }
    DWORD GetProfileClass() const { return m_profileClass; }
    DWORD GetColorSpace() const { return m_colorSpace; }
    DWORD GetRenderingIntent() const { return m_renderingIntent; }
    const CString& GetDescription() const { return m_description; }
    int GetChannels() const { return m_channels; }
    void SetChannels(int channels) { m_channels = channels; }
    int GetExtraChannels() const { return m_extraChannels; }
    void SetExtraChannels(int extra) { m_extraChannels = extra; }

protected:
    CString m_path;
    int m_error = 0;
    int m_channels = 0;
    int m_extraChannels = 0;
    DWORD m_signature = ICC_NO_SIGNATURE;
    DWORD m_profileClass = 0;
    DWORD m_colorSpace = 0;
    DWORD m_renderingIntent = 0;
    CString m_description;
};
