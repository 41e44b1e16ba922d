// CRecentFileList: the most recently used files, newest first, kept in a section of the
// application's profile (entries "File1" ... by the entry format) and shown in a menu from the
// placeholder item's place on, numbered "&1", "&2" ... (from nStart + 1). The list is written
// through at every change.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/win_defs.h"

#include <vector>

class CCmdUI;

constexpr int AFX_ABBREV_FILENAME_LEN = 30;

class CRecentFileList {
public:
    CRecentFileList(UINT nStart, const char* lpszSection, const char* lpszEntryFormat, int nSize,
                    int nMaxDispLen = AFX_ABBREV_FILENAME_LEN);
    virtual ~CRecentFileList() = default;

    int GetSize() const { return m_nSize; }
    CString& operator[](int nIndex) { return m_arrNames.at(size_t(nIndex)); }
    const CString& operator[](int nIndex) const { return m_arrNames.at(size_t(nIndex)); }
    // The path (made absolute) moves to the front; without it among the entries but the last,
    // the last entry is dropped.
    virtual void Add(const char* lpszPathName);
    virtual void Remove(int nIndex);
    // The text of an entry for a menu: the file name alone when it is in lpszCurDir (which ends
    // with a separator), else the path shortened to the display length with "..." for the folders
    // left out (the file name at least, with bAtLeastName). FALSE for an empty entry.
    BOOL GetDisplayName(CString& strName, int nIndex, const char* lpszCurDir, int nCurDir, BOOL bAtLeastName = TRUE) const;
    virtual void UpdateMenu(CCmdUI* pCmdUI);
    virtual void ReadList();
    virtual void WriteList();

    CString m_strSectionName;
    CString m_strEntryFormat;
    CString m_strOriginal;   // the placeholder's text
    int m_nSize;
    int m_nMaxDisplayLength;
    UINT m_nStart;
    std::vector<CString> m_arrNames;

private:
    CString EntryName(int index) const;
};

// A path shortened to at most maxLength characters: its first folder, "...", and as many of its
// last parts as fit; only the file name when not even that fits (or "" without bAtLeastName).
CString AfxAbbreviatePath(const CString& path, int maxLength, bool atLeastName);
