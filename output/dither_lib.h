// The dither plug-in binding: CDitherLib loads the library of a dither method and checks its version and
// exports (plugins/sdk/dither.h); CDitherInstance is one dither over an image's columns.
#pragma once

#include <cstdint>

#include "platform/base/cstring.h"
#include "platform/base/dynamic_library.h"
#include "plugins/sdk/dither.h"

class CJetDevice;

// Codes of CDitherLib::GetError.
enum : int {
    DITHER_ERROR_FILE = 301,     // the library file is missing or does not load
    DITHER_ERROR_VERSION = 302,  // wrong version word or a missing export
    DITHER_ERROR_INIT = 303,     // the library or an instance refused to start
};

// The device's row buffer callback: CJetDevice::GetRowBuffer of the device.
std::uint8_t* RowBufferCallback(void* device, std::int32_t row, std::int32_t ink);

class CDitherLib {
public:
    CDitherLib() = default;
    ~CDitherLib();
    CDitherLib(const CDitherLib&) = delete;
    CDitherLib& operator=(const CDitherLib&) = delete;

    // Unloads the library loaded before, then loads, checks and starts the named one. maxWidth (job
    // pixels, 0 = no limit) bounds the columns of every instance. 1 on success.
    int Load(std::uint16_t* version, const char* file, const char* iniPath, const char* parameters,
             CJetDevice* device, DITHER_ROWBUFFER callback, int maxWidth);
    void Unload();
    bool IsLoaded() const { return m_libHandle != 0; }
    // The export's result; 0 without a library.
    int LibInfo(int code, std::intptr_t in, std::intptr_t out);
    int GetError() const { return m_error; }
    void SetError(int error) { m_error = error; }
    int GetMaxWidth() const { return m_maxWidth; }
    void SetMaxWidth(int maxWidth) { m_maxWidth = maxWidth; }

private:
    friend class CDitherInstance;
    struct Exports {
        decltype(&ditherLibInit) libInit = nullptr;
        decltype(&ditherLibExit) libExit = nullptr;
        decltype(&ditherLibInfo) libInfo = nullptr;
        decltype(&ditherCreate) create = nullptr;
        decltype(&ditherGetInfo) getInfo = nullptr;
        decltype(&ditherDestroy) destroy = nullptr;
        decltype(&ditherSetRange) setRange = nullptr;
        decltype(&ditherRow) row = nullptr;
        decltype(&ditherGetContoneBuffer) getContoneBuffer = nullptr;
        decltype(&ditherGetVersion) getVersion = nullptr;
    };
    bool Resolve();

    CDynamicLibrary m_module;
    Exports m_exports;
    DITHER_LIBHANDLE m_libHandle = 0;
    int m_error = 0;
    CJetDevice* m_device = nullptr;
    DITHER_ROWBUFFER m_rowCallback = nullptr;
    int m_maxWidth = 0;
};

class CDitherInstance {
public:
    // Creates the dither over the columns [firstColumn, firstColumn + width) cut to the library's maximum
    // width; a refused creation sets the library's error to 303.
    CDitherInstance(CDitherLib* library, int inkCount, int firstColumn, int width);
    ~CDitherInstance();
    CDitherInstance(const CDitherInstance&) = delete;
    CDitherInstance& operator=(const CDitherInstance&) = delete;

    bool IsCreated() const { return m_handle != 0; }
    int GetWidth() const { return m_width; }
    int GetInfo(int code, std::intptr_t in, std::intptr_t out);
    // Null without an instance.
    std::uint16_t* GetContoneBuffer(int ink);
    void SetRange(int firstColumn, int width);
    void Row(int row);
    void Destroy();

private:
    CDitherLib* m_library;
    DITHER_HANDLE m_handle = 0;
    int m_firstColumn;
    int m_width;
};
