// CFolderPickDlg: the choice of one folder, through the dialog service's folder choice. After OK
// GetPathName is the folder, without a trailing separator except for the root "/" itself.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/win_defs.h"

class CWnd;

class CFolderPickDlg {
public:
    // Template id and flags are kept for the file dialog this choice stands in for.
    CFolderPickDlg(UINT templateId, DWORD flags, CWnd* parent);

    void SetInitialFolder(const CString& folder) { m_folder = folder; }
    INT_PTR DoModal();
    const CString& GetPathName() const { return m_folder; }

    // The folder as it is kept: trailing separators removed, the root stays "/".
    static CString Normalised(const CString& folder);

private:
    UINT m_templateId;
    DWORD m_flags;
    CWnd* m_parent;
    CString m_folder;
};
