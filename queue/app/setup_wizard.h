// The setup wizard: ten pages that set up a local queue or a monitor, or pick an installed queue to
// remove. The pages fill a QueueSetupInfo; the document acts on it after Finish.
#pragma once

#include "platform/ui/property_page.h"
#include "platform/ui/property_sheet.h"
#include "queue/queue_setup.h"

#include <array>
#include <memory>

class CPortService;
class CQueueRegistry;

// One page of the wizard; the page number (0 to 9) picks its checks and its neighbours.
class CSetupPage : public CPropertyPage {
public:
    CSetupPage(int number, QueueSetupInfo& info, CQueueRegistry& registry, CPortService* ports);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;
    BOOL OnWizardFinish() override;
    int Number() const { return m_number; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    bool CheckDirectory();
    void FillPorts(const CString& select);
    void Stay(unsigned message, int focusId);

    int m_number;
    QueueSetupInfo& m_info;
    CQueueRegistry& m_registry;
    CPortService* m_ports;
};

// The pages outlive the sheet, which still looks at them while it goes.
struct CSetupPages {
    std::array<std::unique_ptr<CSetupPage>, 10> m_setupPages;
};

class CSetupWizard : private CSetupPages, public CPropertySheet {
public:
    CSetupWizard(QueueSetupInfo& info, CQueueRegistry& registry, CPortService* ports);
    CSetupPage& Page(int number) { return *m_setupPages[std::size_t(number)]; }
};

// Runs the wizard; true on Finish, with the choices in info.
bool RunSetupWizard(QueueSetupInfo& info, CQueueRegistry& registry, CPortService* ports);
