/*
 * Runs the adaptation sheet around one edited profile, which the preview chain holds. An edit in a
 * page posts WM_ADAPT_CHANGED, which restarts a timer; when it fires, the pages are stored into
 * the profile and the preview list is refreshed. Loading a file goes the other way, from the
 * profile back into the pages. Between an edit and the next store the profile lags behind the
 * pages, so OK and saving store them first. The preview list is null when its window could not be
 * created, and code that uses it after that tests for this.
 */
#include "dialogs/color_adapt_sheet.h"

#include "colormgmt/image_profile.h"
#include "dialogs/color_slider_pages.h"
#include "dialogs/color_values_dlg.h"
#include "dialogs/error_box.h"
#include "dialogs/gradation_page.h"
#include "dialogs/preview_chain.h"
#include "dialogs/tune_preview_list_dlg.h"
#include "engine/abst_img.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/image/color_adapt.h"
#include "platform/image/color_adapt_file.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/control_widgets.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/metrics_service.h"
#include "platform/ui/tool_bar_static.h"
#include "resources/common/framework_ids.h"
#include "resources/qvui7/color_adapt_sheet_ids.h"

#include <QBoxLayout>
#include <QWidget>

#include <array>

namespace {

constexpr int kToolBarId = 0xE800;

CString FilterText() {
    CString filter;
    AfxLoadString(IDS_COLOR_ADAPT_FILTER, filter);
    return filter + "|";
}

}  // namespace

CColorAdaptSheetParts::CColorAdaptSheetParts() = default;
CColorAdaptSheetParts::~CColorAdaptSheetParts() = default;

CColorAdaptSheet::CColorAdaptSheet(const CAbstImg& image, const CImageProfile& profile, UINT selectPage)
    : CModelessSheet(IDS_COLOR_ADAPT, selectPage), m_toolBar(std::make_unique<CToolBarStatic>(IDR_COLOR_ADAPT_SHEET)) {
    m_chain = std::make_unique<CPreviewChain>(image.GetSourceName().c_str(), profile,
                                              image.GetColorModel() != IMG_MODEL_RGB);
    // The list keeps working on the chain through a plain pointer, so the chain has to be made
    // first.
    m_previewList = new CTunePreviewListDlg(m_chain.get());
    CString title;
    AfxLoadString(IDS_COLOR_ADAPT, title);
    SetTitle((title + " - " + m_chain->GetImageFileName()).c_str());
    m_brightContrast = std::make_unique<CBrightContrastPage>();
    m_colorBalance = std::make_unique<CColorBalancePage>();
    m_gradation = std::make_unique<CGradationPage>();
    for (CColorAdaptPage* page : Pages()) {
        page->SetChangeMessage(WM_ADAPT_CHANGED);
        AddPage(page);
    }
    ReloadPages();
}

// A list that was never created is the sheet's to delete.
CColorAdaptSheet::~CColorAdaptSheet() {
    if (m_listOwned) delete m_previewList;
}

CImageProfile& CColorAdaptSheet::GetEditedProfile() { return m_chain->GetEditedProfile(); }

BOOL CColorAdaptSheet::IsNotRgb() const { return m_chain->GetNotRgb() ? TRUE : FALSE; }

BOOL CColorAdaptSheet::OnInitDialog() {
    CModelessSheet::OnInitDialog();
    CreateToolBar();
    // From Create on the list deletes itself, also when Create fails.
    m_listOwned = false;
    // After a failed Create the pointer would dangle, so it is cleared; later uses test it.
    if (!m_previewList->Create(this)) m_previewList = nullptr;
    CRect rect;
    GetWindowRect(&rect);
    const CRect work = AfxGetMetrics().WorkArea();
    // Centres the sheet in the work area: a sheet 500 wide in an area 1900 wide starts 700 from
    // its left edge.
    MoveWindow(work.left + (work.Width() - rect.Width()) / 2, work.top + (work.Height() - rect.Height()) / 2,
               rect.Width(), rect.Height());
    ShowColorValues(TRUE);
    UpdateToolBar();
    // The sheet has moved since the first reading, so its rectangle is read again before the
    // previews get it.
    GetWindowRect(&rect);
    if (m_previewList) m_previewList->LoadPreviews(rect);
    RestartTimer(ADAPT_REFRESH_CREATED);
    return TRUE;
}

// The bar takes the top of the sheet; the tabs, pages and buttons move down under it.
void CColorAdaptSheet::CreateToolBar() {
    QWidget* host = GetSafeHwnd();
    auto* layout = host ? qobject_cast<QBoxLayout*>(host->layout()) : nullptr;
    if (!layout) return;
    auto* place = new QWidget(host);
    // Bind below is given only the sheet and this id, so the placeholder must carry the id first.
    SetCtrlId(place, kToolBarId);
    layout->insertWidget(0, place);
    m_toolBar->SetFlat(IniFile.GetInt(IniFlatBars) != 0);
    if (!m_toolBar->Bind(this, kToolBarId)) {
        // Without a bound bar the placeholder would stay as an empty widget at the top of the
        // layout; deleting it also takes it out of the layout.
        delete place;
        return;
    }
    // These two buttons act as switches: OnCommand reads their checked state to learn whether to
    // turn the function on or off.
    for (UINT id : {UINT(ID_ADAPT_AUTO_REFRESH), UINT(ID_ADAPT_COLOR_VALUES)}) {
        const int index = m_toolBar->CommandToIndex(id);
        if (index >= 0) m_toolBar->SetButtonStyle(index, m_toolBar->GetButtonStyle(index) | TBBS_CHECKBOX);
    }
}

void CColorAdaptSheet::UpdateToolBar() {
    auto set = [this](UINT id, bool checked, bool enabled) {
        const int index = m_toolBar->CommandToIndex(id);
        if (index < 0) return;
        // Both state bits are cleared and set afresh, while the other bits, such as the checkbox
        // style, are kept.
        UINT style = m_toolBar->GetButtonStyle(index) & ~(TBBS_CHECKED | TBBS_STATIC_DISABLED);
        if (checked) style |= TBBS_CHECKED;
        if (!enabled) style |= TBBS_STATIC_DISABLED;
        m_toolBar->SetButtonStyle(index, style);
    };
    set(ID_ADAPT_AUTO_REFRESH, m_autoRefresh != FALSE, true);
    set(ID_ADAPT_COLOR_VALUES, m_chain->GetColorValues() != nullptr, !IsNotRgb());
}

std::array<CColorAdaptPage*, 3> CColorAdaptSheet::Pages() const {
    return {m_brightContrast.get(), m_colorBalance.get(), m_gradation.get()};
}

void CColorAdaptSheet::ReloadPages() {
    for (CColorAdaptPage* page : Pages()) page->LoadFromProfile(m_chain->GetEditedProfile());
}

// When a page refuses, the pages before it have already stored, so after FALSE the profile can
// hold new values from some pages and old ones from the rest.
BOOL CColorAdaptSheet::StorePages() {
    for (CColorAdaptPage* page : Pages())
        if (!page->StoreToProfile(m_chain->GetEditedProfile())) return FALSE;
    return TRUE;
}

void CColorAdaptSheet::RestartTimer(UINT interval) {
    // Each call starts the wait anew, so a run of quick edits leads to one refresh, 800 ms after
    // the last of them. With auto refresh off the timer just stays dead.
    KillTimer(ADAPT_REFRESH_TIMER);
    if (m_autoRefresh) SetTimer(ADAPT_REFRESH_TIMER, interval);
}

void CColorAdaptSheet::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != ADAPT_REFRESH_TIMER) {
        CModelessSheet::OnTimer(nIDEvent);
        return;
    }
    // A window timer repeats until killed; this makes it fire once per restart.
    KillTimer(ADAPT_REFRESH_TIMER);
    CWaitCursor wait;
    // If a page cannot store, for instance with a half-typed number, the previews stay as they are
    // until a later restart of the timer.
    if (StorePages() && m_previewList) m_previewList->RefreshAll();
}

// Each page with a window checks its fields with the range prompt, shown on that page.
void CColorAdaptSheet::OnOK() {
    for (CColorAdaptPage* page : Pages()) {
        if (!page->GetSafeHwnd()) continue;
        // The page must be in front before its check, since a refused value brings a prompt and
        // puts the focus on the field. If the page cannot be activated, the sheet stays open.
        if (page != GetActivePage() && !SetActivePage(page)) return;
        if (!page->ValidateForOK()) return;
    }
    if (!StorePages()) return;
    // Stops a pending refresh from running once the sheet is closing.
    KillTimer(ADAPT_REFRESH_TIMER);
    Close(IDOK);
}

BOOL CColorAdaptSheet::LoadAdaptation(const char* path) {
    // The file is read into a local, so a failed read touches neither the profile nor the pages.
    CColorAdapt adapt;
    if (!LoadColorAdaptFile(path, &adapt)) {
        ShowErrorBox(StringBox(AFX_IDP_FAILED_IO_ERROR_READ, {CString(path)}));
        return FALSE;
    }
    m_chain->GetEditedProfile().SetColorAdapt(adapt);
    // Without this the next StorePages would write the pages' old values over the adaptation just
    // loaded.
    ReloadPages();
    RestartTimer(ADAPT_REFRESH_SWITCHED);
    return TRUE;
}

BOOL CColorAdaptSheet::SaveAdaptation(const char* path) {
    // Ends without writing the file or showing the write error when a page cannot store.
    if (!StorePages()) return FALSE;
    if (SaveColorAdaptFile(path, m_chain->GetEditedProfile().GetColorAdapt())) return TRUE;
    ShowErrorBox(StringBox(AFX_IDP_FAILED_IO_ERROR_WRITE, {CString(path)}));
    return FALSE;
}

void CColorAdaptSheet::OnLoadFile() {
    CFileDialog dialog(TRUE, "qcc", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, FilterText().c_str(), this);
    if (dialog.DoModal() == IDOK) LoadAdaptation(dialog.GetPathName().c_str());
}

void CColorAdaptSheet::OnSaveFile() {
    CFileDialog dialog(FALSE, "qcc", nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, FilterText().c_str(), this);
    if (dialog.DoModal() == IDOK) SaveAdaptation(dialog.GetPathName().c_str());
}

void CColorAdaptSheet::ShowColorValues(BOOL show) {
    if (IsNotRgb()) return;
    // The chain's pointer tells whether the window is open. It is not cleared here on closing;
    // that happens in WindowProc when the window reports that it is gone.
    if (CColorValuesDlg* values = m_chain->GetColorValues()) {
        if (show) values->SetActiveWindow();
        else values->DestroyWindow();
        return;
    }
    if (!show) return;
    CRect rect;
    GetWindowRect(&rect);
    auto* values = new CColorValuesDlg(WM_ADAPT_VALUES);
    if (values->Create(rect.right, rect.top, this)) m_chain->SetColorValues(values);
}

BOOL CColorAdaptSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) != BN_CLICKED) return CModelessSheet::OnCommand(wParam, lParam);
    CRect rect;
    GetWindowRect(&rect);
    const int caption = AfxGetMetrics().GetSystemMetrics(SM_CYCAPTION);
    switch (LOWORD(wParam)) {
    case ID_ADAPT_LOAD: OnLoadFile(); return TRUE;
    case ID_ADAPT_SAVE: OnSaveFile(); return TRUE;
    case ID_ADAPT_ARRANGE:
        if (m_previewList) m_previewList->ArrangePreviews(rect);
        return TRUE;
    case ID_ADAPT_PREVIEW_LIST:
        // Offsets the list from the sheet's top right corner by two caption heights: with a
        // caption of 20 it goes 40 left and 40 down.
        if (m_previewList) m_previewList->ShowAt(rect.right - 2 * caption, rect.top + 2 * caption);
        return TRUE;
    case ID_ADAPT_AUTO_REFRESH: {
        const int index = m_toolBar->CommandToIndex(ID_ADAPT_AUTO_REFRESH);
        // The button's checked state is the new setting. When it is off, RestartTimer only kills a
        // waiting refresh.
        m_autoRefresh = (m_toolBar->GetButtonStyle(index) & TBBS_CHECKED) ? TRUE : FALSE;
        RestartTimer(ADAPT_REFRESH_SWITCHED);
        return TRUE;
    }
    case ID_ADAPT_COLOR_VALUES: {
        const int index = m_toolBar->CommandToIndex(ID_ADAPT_COLOR_VALUES);
        ShowColorValues((m_toolBar->GetButtonStyle(index) & TBBS_CHECKED) ? TRUE : FALSE);
        // Sets the button by the window that really exists, so the check mark goes again if the
        // window could not be created.
        UpdateToolBar();
        return TRUE;
    }
    case ID_TUNE_NEW_PREVIEW:
        if (m_previewList) m_previewList->NewPreview(this);
        return TRUE;
    default: return CModelessSheet::OnCommand(wParam, lParam);
    }
}

LRESULT CColorAdaptSheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ADAPT_CHANGED) {
        if (wParam == 0) RestartTimer(ADAPT_REFRESH_EDITED);
        return 0;
    }
    if (message == WM_ADAPT_VALUES) {
        if (wParam == 1) {
            // The pointer must be cleared before the tool bar update, which takes the button's
            // check mark from it.
            m_chain->SetColorValues(nullptr);
            UpdateToolBar();
        }
        return 0;
    }
    return CModelessSheet::WindowProc(message, wParam, lParam);
}
