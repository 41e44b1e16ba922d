// CDisplayPage: the options page of the default unit, how images are shown, the rulers and the snapshot
// sizes and cache.
#pragma once

#include "dialogs/options_page.h"

class CUnitTable;

class CDisplayPage : public COptionsPage {
public:
    CDisplayPage(const CUnitTable& units, const COptionsValues& values);
    void Store(COptionsValues& values) const override;

    int m_unit = 0;
    int m_showImages = 0;   // radio group from 1041
    int m_showRulers = 0;
    int m_snapshotAutoUpdate = 0;
    int m_snapshotSize = 100;    // 100 to 1000
    int m_thumbnailSize = 10;    // 10 to 100
    int m_snapshotCache = 256;   // 256 to 8192

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

private:
    const CUnitTable& m_units;
};
