// CTempFolderDlg: the raster cache's folder and size limits, in thousands of KB, with the size of the
// cached rasters and the free space of the folder's drive. The folder that the program's cache has
// open is looked at and cleared only through that cache; any other folder through a cache of its own
// for the moment. Choosing another folder clears nothing here: the old folder is emptied only once
// the change has been accepted (ClearRasterFolder, after the cache moved).
#pragma once

#include "platform/ui/dialog.h"

#include <functional>

class CRasterCache;

class CTempFolderDlg : public CDialog {
public:
    // live: the program's raster cache, open or not.
    explicit CTempFolderDlg(CRasterCache& live, CWnd* pParentWnd = nullptr);

    CString m_folder;
    int m_maxSpace = 0;  // 0: no limit
    int m_minFree = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

private:
    void OnLimitSize();
    void OnClearCache();
    void OnChangeFolder();
    void ShowFolderInfo();

    CRasterCache& m_live;
};

// Calls use with the raster cache of the folder: the live cache when it has that folder open, else
// a cache opened on it for the call. FALSE, without calling, when the folder cannot be opened.
BOOL WithRasterCacheOf(CRasterCache& live, const CString& folder, const std::function<void(CRasterCache&)>& use);
// Deletes the folder's rasters and index entries; FALSE when it cannot be opened as a raster cache.
BOOL ClearRasterFolder(CRasterCache& live, const CString& folder);
// The same folder however it is written ("a/b/", "a//b", "a/./b").
bool SameFolder(const CString& a, const CString& b);
