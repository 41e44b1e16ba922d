// CTunePreviewListDlg: the list of the colour adaptation sheet's tune previews (template 138, with
// tool bar 17): it makes the previews (from the user settings, or the two default ones), lists them
// by caption, refreshes, arranges and shows them, opens their settings and keeps the list in the user
// settings on request. The previews are its windows and tell it of themselves by message 0x800. The
// object deletes itself after its window is gone (and when Create fails); the sheet destroys the
// window, it never deletes the object.
#pragma once

#include "platform/base/geometry.h"
#include "platform/ui/deferred_delete.h"
#include "platform/ui/dialog.h"

#include <memory>

class CListBox;
class CPreviewChain;
class CToolBarStatic;
class CTunePreviewWnd;

class CTunePreviewListDlg : public CDialog {
public:
    // The message previews and settings dialogs notify by.
    static constexpr UINT kNotifyMessage = 0x800;

    explicit CTunePreviewListDlg(CPreviewChain* chain);
    ~CTunePreviewListDlg() override;

    BOOL Create(CWnd* parent);                       // template 138, a child of the sheet
    // The stored previews (else the two default ones), arranged around the rectangle and shown.
    void LoadPreviews(const CRect& around);
    // A new adapted preview, one caption height right of and below the last one.
    void NewPreview(CWnd* insertAfter);
    // The chain's transforms made anew, then every preview updated in list order.
    void RefreshAll();
    // Activates the shown list, else shows it with its top-left at (x, y), kept in the work area.
    void ShowAt(int x, int y);
    void ArrangePreviews(const CRect& around);
    void ShowPreviews(int showCommand);
    // After question 16420 (yes): the user settings' preview section replaced by the listed previews.
    void SaveList();
    int GetPreviewCount() const;
    CTunePreviewWnd* GetPreview(int index) const;   // for tests
    int GetNextNumber() const { return m_nextNumber; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;
    void PostNcDestroy() override;

private:
    // Makes and creates a preview; null when it could not be made.
    CTunePreviewWnd* MakePreview(CTunePreviewWnd* preview);
    CTunePreviewWnd* NewNumberedPreview();
    LRESULT OnPreviewNotify(WPARAM code, LPARAM preview);
    int IndexOf(const CTunePreviewWnd* preview) const;
    void UpdateButtons();
    void OnClosePreview();
    void OnOpenSettings();
    CListBox* List() const;

    CPreviewChain* m_chain;
    int m_nextNumber = 1;
    std::unique_ptr<CToolBarStatic> m_toolBar;
    CDeferredDelete m_deleteLater;
};
