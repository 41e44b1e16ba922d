// CSettingsPgXrite: the instrument page of a settings sheet: which instrument measures (its id), the
// parts of its port text (a simulated instrument, or a serial device with its line settings) and
// whether it stays silent. An id the page does not list is kept unless another is chosen.
#pragma once

#include "platform/measure/com_parms.h"
#include "platform/ui/property_page.h"

class CSettingsPgXrite : public CPropertyPage {
public:
    explicit CSettingsPgXrite(UINT nIDTemplate = 239);

    // The instrument ids the page lists, in its order.
    static const int* ListedIds(int* count);

    ComParms m_parms;
    int m_id = 0;
    int m_noBeep = 0;

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void EnableSerialControls();

    ComParms m_shownParms;  // as the page was opened: a stored port left as it was is not refused
};
