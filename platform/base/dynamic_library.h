// CDynamicLibrary: loads a shared library and looks up its exports. A bare name such as "Knifer.dll"
// (any case) means "Knifer.so" in the program's plug-in folder; an absolute path is loaded as given; any
// other name with a folder part is refused, so nothing is ever found through the current folder or the
// system's library path.
#pragma once

#include "platform/base/cstring.h"

class CDynamicLibrary {
public:
    CDynamicLibrary() = default;
    ~CDynamicLibrary();
    CDynamicLibrary(CDynamicLibrary&& other) noexcept;
    CDynamicLibrary& operator=(CDynamicLibrary&& other) noexcept;
    CDynamicLibrary(const CDynamicLibrary&) = delete;
    CDynamicLibrary& operator=(const CDynamicLibrary&) = delete;

    // The plug-in folder: "plugins" in the program's data folder (see BuildOnExeDirPathName).
    static CString GetPluginFolder();
    // The file a name stands for under the rule above; empty (with the reason in `why`) when the name is
    // refused or no such file exists.
    static CString ResolvePath(const char* name, CString* why = nullptr);

    // Unloads what was loaded before, then loads the library with all its symbols bound at once.
    // False with GetLastError() set when the name is refused or the library cannot be loaded.
    bool Load(const char* name);
    void Unload();
    bool IsLoaded() const { return m_handle != nullptr; }
    // The address of an export, or null (with GetLastError() set) when it is missing.
    void* GetSymbol(const char* symbol);
    template <class F>
    F GetFunction(const char* symbol) {
        return reinterpret_cast<F>(GetSymbol(symbol));
    }

    const CString& GetPath() const { return m_path; }
    const CString& GetLastError() const { return m_error; }

private:
    void* m_handle = nullptr;
    CString m_path;
    CString m_error;
};
