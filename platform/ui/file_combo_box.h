// CFileComboBox: a combo box that lists the files of one folder matching a mask, optionally
// without their extensions and with a "none" entry first, and tells a linked CFileInfoText
// (its buddy) which file is chosen whenever the operator picks one.
#pragma once

#include "platform/ui/combo_box.h"

#include <QMetaObject>
#include <QPointer>

class CFileInfoText;

// Flags of SetFileMask.
enum : DWORD {
    FCB_SORTED = 0x01,      // entries in name order, ignoring case (else directory order)
    FCB_FILESONLY = 0x20,   // regular files only: folders and other entries are left out
    FCB_NOCASE = 0x80,      // the mask matches without regard to case
};

class CFileComboBox : public CComboBox {
public:
    CFileComboBox() = default;
    ~CFileComboBox() override;

    // The folder and mask ("*.icm") to list; refills at once when the list is up.
    void SetFileMask(const char* folder, const char* mask, DWORD flags);
    // Folder and mask in one path ("/profiles/Doc/*.PrtProf").
    void SetFileMask(const char* maskPath, DWORD flags);
    // A fill selects nothing (by default it selects the first entry).
    void NoInitialSelectNone() { m_selectFirst = false; }
    // Entries are shown without their extensions.
    void ShowNoExtension() { m_showExtension = false; }
    // An entry with this string that stands for no file, first in the list.
    void AddNoneEntry(UINT stringId);
    // Not owned; null unlinks.
    void SetBuddy(CFileInfoText* buddy);

    // Lists the folder again; a chosen entry that is still there stays chosen. The number of files.
    int Fill();
    // The buddy shows the chosen file (none chosen, or the none entry: "").
    void UpdateBuddy();
    // The file of an entry's text in the folder (with the mask's extension when shown without).
    CString BuildPathName(const char* name) const;
    // The chosen file's path, "" for none.
    CString GetSelectedPath() const;
    const CString& GetFolder() const { return m_folder; }
    const CString& GetMask() const { return m_mask; }

private:
    void Hook();
    bool IsNoneEntry(int index) const { return m_noneString != 0 && index == 0; }

    CString m_folder;
    CString m_mask;
    DWORD m_flags = 0;
    bool m_selectFirst = true;
    bool m_showExtension = true;
    UINT m_noneString = 0;
    CFileInfoText* m_buddy = nullptr;
    QPointer<QWidget> m_hooked;  // the list widget the buddy is wired to
    QMetaObject::Connection m_connection;
};
