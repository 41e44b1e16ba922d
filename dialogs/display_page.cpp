/*
 * Edits display options on copies: the constructor takes them from the values, the exchange moves
 * them between members and controls, and Store writes them back. Until Store runs, the caller's
 * values stay as they were.
 */
#include "dialogs/display_page.h"

#include "dialogs/number_fields.h"
#include "dialogs/settings_dialogs.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/common_controls.h"
#include "platform/ui/data_exchange.h"
#include "resources/qvui7/options_pages_ids.h"

namespace {

// Steps of `atOnce` while held, of `later` after one second; 0: the control's own steps.
void SetUpSpin(CWnd& page, int id, int lower, int upper, UINT atOnce, UINT later) {
    auto* spin = page.GetDlgItemAs<CSpinButtonCtrl>(id);
    if (!spin) return;
    spin->SetRange32(lower, upper);
    const UDACCEL accels[] = {{0, atOnce}, {1, later}};
    if (atOnce) spin->SetAccel(2, accels);
}

}  // namespace

CDisplayPage::CDisplayPage(const CUnitTable& units, const COptionsValues& values)
    : COptionsPage(IDD_OPTIONS_DISPLAY), m_units(units) {
    const COptionsValues::Display& display = values.display;
    m_unit = display.unit;
    m_showImages = display.showImages;
    m_showRulers = display.showRulers;
    m_snapshotAutoUpdate = display.snapshotAutoUpdate;
    m_snapshotSize = display.snapshotSize;
    m_thumbnailSize = display.thumbnailSize;
    m_snapshotCache = display.snapshotCache;
}

void CDisplayPage::Store(COptionsValues& values) const {
    COptionsValues::Display& display = values.display;
    display.unit = m_unit;
    display.showImages = m_showImages;
    display.showRulers = m_showRulers;
    display.snapshotAutoUpdate = m_snapshotAutoUpdate;
    display.snapshotSize = m_snapshotSize;
    display.thumbnailSize = m_thumbnailSize;
    display.snapshotCache = m_snapshotCache;
}

BOOL CDisplayPage::OnInitDialog() {
    // The combo is exchanged by index, so its items must be there before the base class loads the
    // controls.
    FillUnitCombo(GetDlgItemAs<CComboBox>(IDC_DISPLAY_UNIT), m_units, m_unit);
    // The spin ranges repeat the limits checked in DoDataExchange; change both together, or the
    // arrows reach numbers that the check refuses.
    SetUpSpin(*this, IDC_DISPLAY_SNAPSHOT_SIZE_SPIN, 100, 1000, 5, 20);
    SetUpSpin(*this, IDC_DISPLAY_THUMBNAIL_SIZE_SPIN, 10, 100, 0, 0);
    // From 256 one click gives 384; after a second of holding, each step adds 512.
    SetUpSpin(*this, IDC_DISPLAY_SNAPSHOT_CACHE_SPIN, 256, 8192, 128, 512);
    return COptionsPage::OnInitDialog();
}

void CDisplayPage::DoDataExchange(CDataExchange* pDX) {
    COptionsPage::DoDataExchange(pDX);
    DDX_CBIndex(pDX, IDC_DISPLAY_UNIT, m_unit);
    // Names the first button of the group; the value is the index of the checked button, counted
    // from 0.
    DDX_Radio(pDX, IDC_DISPLAY_IMAGES_MODE0, m_showImages);
    DDX_Check(pDX, IDC_DISPLAY_RULERS, m_showRulers);
    DDX_Check(pDX, IDC_DISPLAY_AUTO_UPDATE, m_snapshotAutoUpdate);
    DDX_Text(pDX, IDC_DISPLAY_SNAPSHOT_SIZE, m_snapshotSize);
    // Each range check directly follows the exchange of its own field, because a failed check
    // sends the operator back to the control exchanged last.
    DDV_MinMaxInt(pDX, m_snapshotSize, 100, 1000);
    DDX_Text(pDX, IDC_DISPLAY_THUMBNAIL_SIZE, m_thumbnailSize);
    DDV_MinMaxInt(pDX, m_thumbnailSize, 10, 100);
    DDX_Text(pDX, IDC_DISPLAY_SNAPSHOT_CACHE, m_snapshotCache);
    DDV_MinMaxInt(pDX, m_snapshotCache, 256, 8192);
}
