/*
 * Exchanges the raster colour mode and the OPI switch with m_values, and runs two dialogs from
 * buttons. The font folders go to the user settings, the raster folder and its limits to the live
 * cache. Neither passes through m_values, so cancelling the sheet does not undo them.
 */
#include "dialogs/interpreter_page.h"

#include "dialogs/folder_list_dlg.h"
#include "dialogs/temp_folder_dlg.h"
#include "engine/raster_cache.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/message_service.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/ui/data_exchange.h"
#include "resources/qvui7/interpreter_page_ids.h"

CInterpreterPage::CInterpreterPage(COptionsValues::Interpreter& values, CRasterCache& cache, UINT nIDCaption)
    : COptionsPage(IDD_INTERPRETER_PAGE, nIDCaption), m_values(values), m_cache(cache) {
    m_psp.dwFlags &= ~PSP_HASHELP;
    MapCommand(IDC_INTERP_FONT_FOLDERS, BN_CLICKED, [this] { OnFontFolders(); });
    MapCommand(IDC_INTERP_RASTER_FOLDER, BN_CLICKED, [this] { OnRasterFolder(); });
}

void CInterpreterPage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    // DDX_Radio stores the position within the button group: 0 for the RGB button named here, 1
    // for the next.
    DDX_Radio(pDX, IDC_INTERP_RASTER_RGB, m_values.rasterCmyk);
    DDX_Check(pDX, IDC_INTERP_FORCE_OPI, m_values.forceOpi);
}

void CInterpreterPage::OnFontFolders() {
    if (!m_values.settings) return;
    CFolderListDlg dlg;
    dlg.m_libName = IniFile.GetString(IniMordaxName);
    dlg.m_libPath = IniFile.GetString(IniMordaxLibPath);
    dlg.m_folders = m_values.settings->GetString(IniMordaxFontPath);
    if (dlg.DoModal() != IDOK) return;
    m_values.settings->PutString(IniMordaxFontPath, dlg.m_folders.c_str());
}

// The cache moves first; only then is the folder it left emptied, through a cache of its own, as the
// live cache no longer has it open.
void CInterpreterPage::OnRasterFolder() {
    CString folder;
    m_cache.GetFolder(folder);
    CTempFolderDlg dlg(m_cache);
    dlg.m_folder = folder;
    // The dialog counts in thousands of KB: 500000 is shown as 500 and multiplied back after OK.
    dlg.m_maxSpace = m_cache.GetMaxSpaceKB() / 1000;
    dlg.m_minFree = m_cache.GetMinFreeKB() / 1000;
    if (dlg.DoModal() != IDOK) return;
    // An unchanged folder must skip this block, or ClearRasterFolder would empty the folder the
    // cache is using.
    if (!SameFolder(dlg.m_folder, folder)) {
        if (m_cache.ChangeFolder(dlg.m_folder))
            ClearRasterFolder(m_cache, folder);
        else
            AfxMessageBox(IDS_RASTER_CACHE_FAILED, MB_ICONEXCLAMATION);
    }
    // The limits are applied even when the change of folder failed.
    m_cache.SetMaxSpaceKB(dlg.m_maxSpace * 1000);
    m_cache.SetMinFreeKB(dlg.m_minFree * 1000);
}
