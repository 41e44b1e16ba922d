// CColorAdaptSheet: the modeless sheet in which the colour adaptation of one image is tuned while
// tune previews show it: brightness and contrast, colour balance and gradation pages over an edited
// copy of the image's profile, a tool bar, a colour values window and .qcc files. Each change in a
// page stores the pages into the edited profile and refreshes the previews after a short delay.
#pragma once

#include "dialogs/modeless_sheet.h"

#include <array>
#include <memory>

class CAbstImg;
class CBrightContrastPage;
class CColorAdaptPage;
class CColorBalancePage;
class CGradationPage;
class CImageProfile;
class CPreviewChain;
class CToolBarStatic;
class CTunePreviewListDlg;

// Posted by the pages on a change (wParam 0) and sent by the colour values window (0 made, 1 gone).
enum : UINT { WM_ADAPT_CHANGED = 0x800, WM_ADAPT_VALUES = 0x801 };
enum : UINT { ADAPT_REFRESH_TIMER = 1 };
enum : UINT { ADAPT_REFRESH_CREATED = 100, ADAPT_REFRESH_SWITCHED = 200, ADAPT_REFRESH_EDITED = 800 };

// Held in a base before the sheet's own, so the pages and the chain outlive the sheet's windows.
struct CColorAdaptSheetParts {
    CColorAdaptSheetParts();
    ~CColorAdaptSheetParts();
    std::unique_ptr<CPreviewChain> m_chain;
    std::unique_ptr<CBrightContrastPage> m_brightContrast;
    std::unique_ptr<CColorBalancePage> m_colorBalance;
    std::unique_ptr<CGradationPage> m_gradation;
};

class CColorAdaptSheet : private CColorAdaptSheetParts, public CModelessSheet {
public:
    // image: the image whose adaptation is tuned (its source file and colour model); profile: the
    // profile to start from, copied.
    CColorAdaptSheet(const CAbstImg& image, const CImageProfile& profile, UINT selectPage);
    ~CColorAdaptSheet() override;

    // The edited copy, read by the command on OK.
    CImageProfile& GetEditedProfile();

    // Each page in order stores its values into the edited profile; FALSE at the first that cannot.
    BOOL StorePages();
    // Kills the refresh timer and, with auto refresh on, sets it again with interval milliseconds.
    void RestartTimer(UINT interval);
    // Reads a .qcc file into the edited profile and the pages; on failure message 61733 and nothing
    // changes.
    BOOL LoadAdaptation(const char* path);
    // Stores the pages, then writes the edited adaptation; on failure message 61734.
    BOOL SaveAdaptation(const char* path);
    // Opens (or activates) the colour values window, or closes it; nothing for an image that is not RGB.
    void ShowColorValues(BOOL show);

    BOOL GetAutoRefresh() const { return m_autoRefresh; }
    BOOL IsNotRgb() const;
    CPreviewChain& GetChain() { return *m_chain; }
    CTunePreviewListDlg* GetPreviewList() { return m_previewList; }
    CToolBarStatic& GetToolBar() { return *m_toolBar; }

    BOOL OnInitDialog() override;
    // The pages store first, so an edit inside the refresh delay is not lost; a page that cannot
    // store keeps the sheet open.
    void OnOK() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR nIDEvent) override;

private:
    std::array<CColorAdaptPage*, 3> Pages() const;
    void CreateToolBar();
    void UpdateToolBar();
    void ReloadPages();
    void OnLoadFile();
    void OnSaveFile();

    // Once created the list deletes itself when its window is gone.
    CTunePreviewListDlg* m_previewList = nullptr;
    bool m_listOwned = true;
    BOOL m_autoRefresh = TRUE;
    std::unique_ptr<CToolBarStatic> m_toolBar;
};
