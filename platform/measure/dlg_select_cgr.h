// CDlgSelectCgr: the modal choice of a test chart. It lists the charts of the resource chain (type
// 300, named by chart id) whose description reads and carries that id, and reports the chosen id.
// The template has a prompt text (IDC_CGR_PROMPT), the list (IDC_CGR_LIST), a line about the
// selected chart (IDC_CGR_INFO), OK and Cancel.
#pragma once

#include <vector>

#include "platform/base/win_types.h"
#include "platform/ui/dialog.h"
#include "resources/common/select_cgr_ids.h"

class CCommonSettingsBase;

class CDlgSelectCgr : public CDialog {
public:
    // promptId: string of the prompt (0 leaves the template's); initialChart: the chart selected
    // first when it is listed (else the first one).
    CDlgSelectCgr(CWnd* parent, CCommonSettingsBase& settings, UINT templateId, UINT promptId, DWORD initialChart);

    // The chart chosen with OK.
    DWORD GetChartId() const { return m_chartId; }
    // The charts listed, in list order.
    const std::vector<DWORD>& GetChartIds() const { return m_ids; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The listed chart (index into m_ids) the list selects, -1 when none.
    int SelectedChart() const;
    void ShowInfo();

    CCommonSettingsBase& m_settings;
    UINT m_promptId;
    DWORD m_chartId;
    std::vector<DWORD> m_ids;
    std::vector<CString> m_infos;
};
