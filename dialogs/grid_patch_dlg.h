// CGridPatchDlg: the Lab value of one patch of a colour book page, chosen by page kind, hue, column and
// row letter. Modeless; it deletes itself when it is closed.
#pragma once

#include "output/color_book_grid.h"
#include "platform/base/cstring.h"
#include "platform/ui/deferred_delete.h"
#include "platform/ui/dialog.h"

class CGridPatchDlg : public CDialog {
public:
    // The grid's size (1 to 25 each) and the hue step of the spin's arrows.
    CGridPatchDlg(int columns, int rows, int hueStep, CWnd* parent = nullptr);

    CString m_aText, m_bText, m_chromaText;
    int m_hue = 0;
    int m_column = 0;
    int m_row = 0;
    CString m_rowLetter;
    CString m_lText;
    int m_pageKind = 0;  // 0 hue page, 1 grey page

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) override;
    void PostNcDestroy() override;

private:
    void Recompute();
    void OnRowLetter();
    void OnPageKind();
    void OnSpin(UINT nPos, CWnd* pScrollBar);
    // The hue, column and page kind as typed, where they are valid; other text keeps the last value.
    void ReadSilently();
    CString RowLetter() const;

    CColorBookGrid m_grid;
    int m_columns, m_rows, m_hueStep;
    int m_ready = 0;
    bool m_busy = false;  // rewriting the controls
    CDeferredDelete m_deleteLater;
};
