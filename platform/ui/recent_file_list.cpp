/*
 * Keeps a fixed number of path slots, filled from the front, and mirrors them to the application's
 * profile and to a menu. Add and Remove reorder the slots and then call WriteList; ReadList fills
 * them from the same entry names. UpdateMenu replaces the placeholder item by one item per used
 * slot, taking the texts from GetDisplayName, which shortens long paths with AfxAbbreviatePath.
 * Without an application object, reading and writing do nothing.
 */
#include "platform/ui/recent_file_list.h"

#include "platform/base/paths.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/menu.h"
#include "platform/ui/win_app.h"

#include <QDir>
#include <QFileInfo>

// A size below 1 becomes 1, so slot 0, which Add and UpdateMenu use unchecked, exists. m_nSize is
// declared before m_arrNames and so is ready when the vector is sized from it.
CRecentFileList::CRecentFileList(UINT nStart, const char* lpszSection, const char* lpszEntryFormat, int nSize,
                                 int nMaxDispLen)
    : m_strSectionName(lpszSection), m_strEntryFormat(lpszEntryFormat), m_nSize(nSize < 1 ? 1 : nSize),
      m_nMaxDisplayLength(nMaxDispLen), m_nStart(nStart), m_arrNames(size_t(m_nSize)) {}

// Replaces the first "%d" by hand, so other percent signs in the format stay plain text: "File%d"
// and index 0 give "File1". Without "%d" the number is appended.
CString CRecentFileList::EntryName(int index) const {
    CString name = m_strEntryFormat;
    int at = name.Find("%d");
    CString number = FormatString("%d", index + 1);
    if (at >= 0) name = name.Left(at) + number + name.Mid(at + 2);
    else name += number;
    return name;
}

void CRecentFileList::Add(const char* lpszPathName) {
    if (!lpszPathName || !*lpszPathName) return;
    CString full(QFileInfo(QString::fromUtf8(lpszPathName)).absoluteFilePath().toUtf8().toStdString());
    // The search stops at the last slot, found or not, and the slots before it move down one. With
    // A, B, C, adding B gives B, A, C; adding D gives D, A, B.
    int i = 0;
    while (i < m_nSize - 1 && m_arrNames[size_t(i)] != full) ++i;
    for (; i > 0; --i) m_arrNames[size_t(i)] = m_arrNames[size_t(i - 1)];
    m_arrNames[0] = full;
    WriteList();
}

void CRecentFileList::Remove(int nIndex) {
    if (nIndex < 0 || nIndex >= m_nSize) return;
    m_arrNames.erase(m_arrNames.begin() + nIndex);
    // An empty slot at the end keeps the vector at m_nSize entries, which the loops over the list
    // rely on.
    m_arrNames.emplace_back();
    WriteList();
}

CString AfxAbbreviatePath(const CString& path, int maxLength, bool atLeastName) {
    if (path.GetLength() <= maxLength) return path;
    CString name = SplitFileName(path);
    // The root and the first folder stay: "/home/" of "/home/user/jobs/a.qvj".
    int firstEnd = path.Find('/', path.GetAt(0) == '/' ? 1 : 0);
    CString head = firstEnd > 0 ? path.Left(firstEnd + 1) : CString();
    CString rest = firstEnd > 0 ? path.Mid(firstEnd + 1) : path;
    // Drops leading folders one at a time until the text fits. "/home/user/jobs/a.qvj" has 21
    // characters: a limit of 20 gives "/home/.../jobs/a.qvj", 15 gives "/home/.../a.qvj", and 14
    // leaves the bare name.
    for (int cut = rest.Find('/'); cut >= 0; cut = rest.Find('/', cut + 1)) {
        CString candidate = head + ".../" + rest.Mid(cut + 1);
        if (candidate.GetLength() <= maxLength) return candidate;
    }
    if (atLeastName) return name;
    return CString();
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, const char* lpszCurDir, int nCurDir,
                                     BOOL bAtLeastName) const {
    if (nIndex < 0 || nIndex >= m_nSize || m_arrNames[size_t(nIndex)].IsEmpty()) return FALSE;
    const CString& path = m_arrNames[size_t(nIndex)];
    CString name = SplitFileName(path);
    int dirLength = path.GetLength() - name.GetLength();
    CString curDir(lpszCurDir ? CString(lpszCurDir, nCurDir) : CString());
    // Both sides end with the separator, so a file in a subfolder doesn't match. A negative
    // display length turns shortening off. Without bAtLeastName the result can be TRUE with an
    // empty text.
    if (dirLength == curDir.GetLength() && path.Left(dirLength) == curDir) strName = name;
    else if (m_nMaxDisplayLength >= 0) strName = AfxAbbreviatePath(path, m_nMaxDisplayLength, bAtLeastName);
    else strName = path;
    return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI) {
    CMenu* menu = pCmdUI->m_pMenu;
    // The placeholder's text must be saved before the item is deleted below; it is needed again
    // when the list becomes empty.
    if (m_strOriginal.IsEmpty() && menu) menu->GetMenuString(pCmdUI->m_nID, m_strOriginal, MF_BYCOMMAND);
    if (m_arrNames[0].IsEmpty()) {
        // The placeholder stays, greyed.
        if (!m_strOriginal.IsEmpty()) pCmdUI->SetText(m_strOriginal);
        pCmdUI->Enable(FALSE);
        return;
    }
    if (!menu) return;
    // Removes the items of the last update as well as the placeholder; they share the ids from
    // m_nID on, up to m_nSize of them.
    for (int i = 0; i < m_nSize; ++i) menu->DeleteMenu(pCmdUI->m_nID + UINT(i), MF_BYCOMMAND);
    QString cwd = QDir::currentPath();
    if (!cwd.endsWith('/')) cwd += '/';
    CString curDir(cwd.toUtf8().toStdString());
    for (int i = 0; i < m_nSize; ++i) {
        CString display;
        if (!GetDisplayName(display, i, curDir, curDir.GetLength())) break;
        // A single & in a file name would be taken as a mnemonic mark and not shown.
        display.Replace("&", "&&");
        CString text = FormatString("&%d %s", int(i + 1 + m_nStart), display.c_str());
        menu->InsertMenu(pCmdUI->m_nIndex++, MF_STRING | MF_BYPOSITION, pCmdUI->m_nID++, text);
    }
    // The update goes on after the items put in; they are all enabled.
    pCmdUI->m_nIndex--;
    pCmdUI->m_nIndexMax = menu->GetMenuItemCount();
    pCmdUI->m_bEnableChanged = TRUE;
}

void CRecentFileList::ReadList() {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    // A missing entry reads as "", an empty slot.
    for (int i = 0; i < m_nSize; ++i) m_arrNames[size_t(i)] = app->GetProfileString(m_strSectionName, EntryName(i), "");
}

void CRecentFileList::WriteList() {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    for (int i = 0; i < m_nSize; ++i) {
        const CString& name = m_arrNames[size_t(i)];
        // An empty place leaves no stale entry behind.
        app->WriteProfileString(m_strSectionName, EntryName(i), name.IsEmpty() ? nullptr : name.c_str());
    }
}
