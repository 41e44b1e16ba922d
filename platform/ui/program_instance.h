// CProgramInstance: what both programs run on their own application object before anything else:
// the one-copy check under the program's window name ("QvUi7AppWindow", "Huel6AppWindow") and the
// main window class with the program's icon, which every window of the program then shows.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <memory>

class CSingleInstance;

class CProgramInstance {
public:
    CProgramInstance(const char* windowName, UINT iconId);
    ~CProgramInstance();
    CProgramInstance(const CProgramInstance&) = delete;
    CProgramInstance& operator=(const CProgramInstance&) = delete;

    // TRUE when this is the only copy, which then holds the lock until Release. FALSE when another
    // copy runs (it was asked to raise its window) or the lock cannot be had (the reason is shown).
    BOOL CheckSingleInstance();
    void Release();
    bool IsFirst() const;

    // Remembers the registration and takes the icon when the resource chain has it; TRUE.
    BOOL RegisterWindowClass();
    // The icon again, once the program's bundles are loaded.
    void ApplyClassIcon();
    void UnregisterWindowClass();
    BOOL IsClassRegistered() const { return m_classRegistered; }

    const CString& GetWindowName() const { return m_name; }
    void SetWindowName(const char* name) { m_name = name; }

private:
    CString m_name;
    UINT m_iconId;
    std::unique_ptr<CSingleInstance> m_instance;
    BOOL m_classRegistered = FALSE;
};
