// CCuttingPage: the cutting page of the options sheet: the cutting plotter, the port it is connected
// to (from the printer port list shared with the output port page) and whether jobs are prepared for
// cutting. A print environment that names cutters of its own for its cut modes takes the choice of
// cutter and port away; without the cutter plug-in nothing can be chosen.
#pragma once

#include "dialogs/settings_dialogs.h"
#include "dialogs/options_page.h"

class CCuttingPage : public COptionsPage {
public:
    // The page exchanges straight into the values, which outlive it.
    explicit CCuttingPage(COptionsValues::Cutting& values, UINT nIDCaption = 0);
    void Store(COptionsValues& values) const override { values.cutting = m_values; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

private:
    void OnAddPort();
    void OnRemovePort();
    // The port combo shows the shared list as it is stored now.
    void SyncPortList();
    CString ChosenPort() const;
    bool IsListed(const CString& port) const;
    void ShowPorts(const CString& chosen);
    bool CurrentEnvHasCutModes() const;
    bool IsEnabled(int id) const;

    COptionsValues::Cutting& m_values;
};
