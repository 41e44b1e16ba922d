// CCropDlg: the modeless crop dialog beside the crop tracker window. It shows the crop's origin and
// size in source pixels and takes a wanted printed size in the current unit, which fits a centred
// crop of that aspect at the image's present scale; OK hands the crop and the size to the command.
#pragma once

#include "app/crop_tracker_wnd.h"
#include "dialogs/modeless_dlg.h"

class CUnitTable;

class CCropDlg : public CModelessDlg {
public:
    // Neither pointer is owned.
    CCropDlg(CPlacedImg* item, const CUnitTable* units);

    // The tracker window first, then the dialog beside it. FALSE, with the object deleted, when
    // either cannot be made.
    BOOL Create(CWnd* owner);

    BOOL GetCrop(CRect* out) const { return m_tracker.GetCropRect(out); }
    // The wanted output size in output orientation and whether to keep the aspect; FALSE without one.
    BOOL GetSize(CSize* out, BOOL* keepAspect) const;
    CCropTrackerWnd& GetTrackerWnd() { return m_tracker; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDestroy() override;

protected:
    void ReleaseCommandData() override { m_tracker.ReleaseItem(); }

private:
    // Writes text into a field unless it shows that already.
    void ShowText(int id, const CString& text);
    void ShowOrigin();
    void ShowCrop();
    void OnCropMoved();
    void OnCropResized();
    void OnTargetChanged();

    CCropTrackerWnd m_tracker;
    int m_targetWidth = 0;
    int m_targetHeight = 0;
    BOOL m_keepAspect = FALSE;
    BOOL m_turned = FALSE;
    const CUnitTable* m_units;
    int m_updating = 0;
};
