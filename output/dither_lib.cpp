/*
 * Opens a dither library at run time and passes calls on to it. Load fills one table of export
 * pointers and starts the library; the instances call through that same table with that library
 * handle. An instance keeps only a pointer to its CDitherLib, which must outlive it and stay
 * loaded while it is in use. Failures leave a code in the library's m_error.
 */
#include "output/dither_lib.h"

namespace {

// The low byte must match the interface number exactly; the high byte may be 1 or more, and 0 is
// refused.
bool VersionAccepted(std::uint16_t version) {
    return (version & 0xFF) == DITHER_INTERFACE && (version >> 8) >= 1;
}

}  // namespace

CDitherLib::~CDitherLib() { Unload(); }

void CDitherLib::Unload() {
    // The library's own exit has to run while its code is still mapped, so the module goes last.
    // Clearing the table drops pointers that would dangle.
    if (m_libHandle && m_exports.libExit) m_exports.libExit(m_libHandle);
    m_libHandle = 0;
    m_exports = Exports();
    m_module.Unload();
}

bool CDitherLib::Resolve() {
    m_exports.libInit = m_module.GetFunction<decltype(m_exports.libInit)>("ditherLibInit");
    m_exports.libExit = m_module.GetFunction<decltype(m_exports.libExit)>("ditherLibExit");
    m_exports.libInfo = m_module.GetFunction<decltype(m_exports.libInfo)>("ditherLibInfo");
    m_exports.create = m_module.GetFunction<decltype(m_exports.create)>("ditherCreate");
    m_exports.getInfo = m_module.GetFunction<decltype(m_exports.getInfo)>("ditherGetInfo");
    m_exports.destroy = m_module.GetFunction<decltype(m_exports.destroy)>("ditherDestroy");
    m_exports.setRange = m_module.GetFunction<decltype(m_exports.setRange)>("ditherSetRange");
    m_exports.row = m_module.GetFunction<decltype(m_exports.row)>("ditherRow");
    m_exports.getContoneBuffer =
        m_module.GetFunction<decltype(m_exports.getContoneBuffer)>("ditherGetContoneBuffer");
    m_exports.getVersion = m_module.GetFunction<decltype(m_exports.getVersion)>("ditherGetVersion");
    const Exports& e = m_exports;
    return e.libInit && e.libExit && e.libInfo && e.create && e.getInfo && e.destroy && e.setRange && e.row &&
           e.getContoneBuffer && e.getVersion;
}

int CDitherLib::Load(std::uint16_t* version, const char* file, const char* iniPath, const char* parameters,
                     CJetDevice* device, DITHER_ROWBUFFER callback, int maxWidth) {
    m_device = device;
    m_rowCallback = callback;
    m_maxWidth = maxWidth;
    Unload();
    if (version) *version = 0;
    if (!file || CDynamicLibrary::ResolvePath(file).IsEmpty() || !m_module.Load(file)) {
        m_error = DITHER_ERROR_FILE;
        return 0;
    }
    // The exports are all looked up before any is judged, so the version can be read and reported
    // even when another one is missing.
    bool complete = Resolve();
    std::uint16_t word = m_exports.getVersion ? m_exports.getVersion() : 0;
    if (version) *version = word;
    // Every export must resolve: an instance calls them all.
    if (!VersionAccepted(word) || !complete) {
        m_error = DITHER_ERROR_VERSION;
        // libInit has not run yet, so there is no handle to give to libExit.
        m_exports = Exports();
        m_module.Unload();
        return 0;
    }
    m_libHandle = m_exports.libInit(iniPath ? iniPath : "", parameters ? parameters : "");
    // The module stays loaded here; the zero handle keeps LibInfo and new instances away from it
    // until the next Unload.
    if (!m_libHandle) {
        m_error = DITHER_ERROR_INIT;
        return 0;
    }
    m_error = 0;
    return 1;
}

int CDitherLib::LibInfo(int code, std::intptr_t in, std::intptr_t out) {
    if (!m_libHandle) return 0;
    return m_exports.libInfo(m_libHandle, code, in, out);
}

CDitherInstance::CDitherInstance(CDitherLib* library, int inkCount, int firstColumn, int width)
    : m_library(library), m_firstColumn(firstColumn), m_width(width) {
    if (!m_library || !m_library->m_libHandle) {
        if (m_library) m_library->m_error = DITHER_ERROR_INIT;
        return;
    }
    // With a maximum of 1000, first column 900 and width 300 give 100 columns; first column 1000
    // gives 0. The sum is taken in 64 bits so that it cannot overflow.
    int maxWidth = m_library->m_maxWidth;
    if (maxWidth > 0 && static_cast<long long>(firstColumn) + width > maxWidth)
        m_width = firstColumn >= maxWidth ? 0 : maxWidth - firstColumn;
    m_handle = m_library->m_exports.create(m_library->m_libHandle, inkCount, m_width, m_library->m_device,
                                           m_library->m_rowCallback);
    if (!m_handle) {
        m_library->m_error = DITHER_ERROR_INIT;
        return;
    }
    m_library->m_exports.setRange(m_handle, m_firstColumn, m_width);
}

CDitherInstance::~CDitherInstance() { Destroy(); }

int CDitherInstance::GetInfo(int code, std::intptr_t in, std::intptr_t out) {
    if (!m_handle) return 0;
    return m_library->m_exports.getInfo(m_handle, code, in, out);
}

std::uint16_t* CDitherInstance::GetContoneBuffer(int ink) {
    if (!m_handle) return nullptr;
    return m_library->m_exports.getContoneBuffer(m_handle, ink);
}

void CDitherInstance::SetRange(int firstColumn, int width) {
    if (!m_handle) return;
    m_firstColumn = firstColumn;
    m_width = width;
    m_library->m_exports.setRange(m_handle, firstColumn, width);
}

void CDitherInstance::Row(int row) {
    if (m_handle) m_library->m_exports.row(m_handle, row);
}

void CDitherInstance::Destroy() {
    // Unload empties the table, so an instance destroyed after it skips the call. The zeroed
    // handle makes a second Destroy do nothing.
    if (m_handle && m_library->m_exports.destroy) m_library->m_exports.destroy(m_handle);
    m_handle = 0;
}
