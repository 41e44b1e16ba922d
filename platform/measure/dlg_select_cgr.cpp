/*
 * Fills a list with the charts whose descriptions parse, and turns the user's selection into a
 * chart id. OnInitDialog builds m_ids and m_infos in parallel, and SelectedChart gives the index
 * that serves both. The chosen id changes only in OnOK, so after Cancel GetChartId still returns
 * the initial chart.
 */
#include "platform/measure/dlg_select_cgr.h"

#include <string>

#include "platform/base/res_chain.h"
#include "platform/base/res_format.h"
#include "platform/color/common_settings_base.h"
#include "platform/measure/grid_desc.h"
#include "platform/ui/combo_box.h"
#include "resources/common/select_cgr_ids.h"

CDlgSelectCgr::CDlgSelectCgr(CWnd* parent, CCommonSettingsBase& settings, UINT templateId, UINT promptId,
                             DWORD initialChart)
    : CDialog(templateId, parent), m_settings(settings), m_promptId(promptId), m_chartId(initialChart) {}

BOOL CDlgSelectCgr::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_promptId) SetDlgItemText(IDC_CGR_PROMPT, LoadResString(m_promptId).c_str());
    CListBox* list = GetDlgItemAs<CListBox>(IDC_CGR_LIST);
    int selected = 0;
    for (uint16_t id : AfxGetResourceChain().OrdinalNames(CResId(uint16_t(CHART_RES_DESC)))) {
        size_t size = 0;
        std::unique_ptr<BYTE[]> data = m_settings.LoadResourceCopy(id, CHART_RES_DESC, &size);
        if (!data) continue;
        // The resource bytes carry a size, while the parser takes a C string; the std::string copy
        // supplies the terminating zero.
        const CGridDesc1 desc(std::string(reinterpret_cast<const char*>(data.get()), size).c_str());
        // The id inside the text must match the resource name, since that name is what the chosen
        // id stands for.
        if (!desc.IsValid() || desc.GetId() != id) continue;
        CString name = desc.GetName();
        if (name.IsEmpty()) name = AfxFormatStrings(LoadResString(IDS_CGR_UNNAMED), {FormatString("%u", unsigned(id))});
        // Both vectors grow before the test for the list control, which keeps their indexes in
        // step.
        m_ids.push_back(id);
        m_infos.push_back(AfxFormatStrings(LoadResString(IDS_CGR_INFO),
                                           {FormatString("%d", desc.GetRows()), FormatString("%d", desc.GetColumns()),
                                            FormatString("%d", desc.GetChannels())}));
        if (!list) continue;
        const int index = list->AddString(name.c_str());
        list->SetItemData(index, DWORD_PTR(id));
        if (id == m_chartId) selected = index;
    }
    if (m_ids.empty()) {
        SetDlgItemText(IDC_CGR_INFO, LoadResString(IDS_CGR_NONE).c_str());
        // Without charts there is nothing to accept, so only Cancel is left.
        if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(FALSE);
        return TRUE;
    }
    if (list) {
        list->SetCurSel(selected);
        list->SetFocus();
    }
    ShowInfo();
    // FALSE tells the dialog manager to leave the focus where it was set here.
    return FALSE;
}

// Goes by the id stored with the item, not by the list position, and returns an index into m_ids
// and m_infos.
int CDlgSelectCgr::SelectedChart() const {
    CListBox* list = GetDlgItemAs<CListBox>(IDC_CGR_LIST);
    const int index = list ? list->GetCurSel() : -1;
    if (index < 0) return -1;
    const DWORD id = DWORD(list->GetItemData(index));
    for (size_t i = 0; i < m_ids.size(); ++i)
        if (m_ids[i] == id) return int(i);
    return -1;
}

void CDlgSelectCgr::ShowInfo() {
    const int chart = SelectedChart();
    SetDlgItemText(IDC_CGR_INFO, chart >= 0 ? m_infos[size_t(chart)].c_str() : "");
}

BOOL CDlgSelectCgr::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_CGR_LIST) {
        if (HIWORD(wParam) == LBN_SELCHANGE) ShowInfo();
        if (HIWORD(wParam) == LBN_DBLCLK) {
            OnOK();
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CDlgSelectCgr::OnOK() {
    const int chart = SelectedChart();
    // A double click reaches this without the OK button, so an empty selection has to be caught
    // here; the dialog then stays open.
    if (chart < 0) return;
    m_chartId = m_ids[size_t(chart)];
    CDialog::OnOK();
}
