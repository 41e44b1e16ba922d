// CGridSetBox: the box in which a grid set is put together (template 137) and which then stays up as
// the progress and abort box while the set prints. The set is recalled from a history of the last 8
// sets (IniGridSet, short names joined by "\r\n"); the first layout follows the instrument.
#pragma once

#include "dialogs/tip_list_box.h"
#include "platform/ui/abort_box_wnd.h"
#include "platform/ui/mru_list.h"

#include <memory>
#include <vector>

class CGridCatalog;
class CListTips;
struct TOOLTIPTEXT;

class CGridSetBox : public CAbortBoxDlg {
public:
    explicit CGridSetBox(const CGridCatalog& catalog);
    ~CGridSetBox() override;

    BOOL Create(CWnd* parent);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void DoDataExchange(CDataExchange* pDX) override;
    CProgressCtrl* pCtlProgressBar() override;

    // The catalogue's layout mode of a layout choice (0 -> 0, 1 -> 3, 2 -> 2).
    static int LayoutMode(int choice);
    // The first layout choice for an instrument kind (IniColorimeterID).
    static int InitialLayout(int colorimeterId);

    std::vector<unsigned> m_chosen;  // filled when printing starts
    int m_nLayout = 0;
    int m_bPrinting = 0;
    // Set by Cancel while the set is edited: the command ends without printing.
    bool m_bCancelled = false;

    const CMruList& GetHistory() const { return m_history; }
    const CListTips* GetTips() const { return m_tips.get(); }
    void FillFromHistory(int item);
    void OnEdit();
    void OnHistory();
    // Answers a tip's text request: the title of the item under the point, cut to the buffer.
    LRESULT OnToolTipText(TOOLTIPTEXT* request);

private:
    CListBox* List() const;
    void RebuildTips();
    void AddItem(int index);

    const CGridCatalog& m_catalog;
    CMruList m_history;
    std::unique_ptr<CListTips> m_tips;
    CTipListBox m_list;
};
