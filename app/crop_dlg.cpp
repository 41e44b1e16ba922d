/*
 * Links the crop tracker window with the fields of the dialog in both directions. Moving or
 * resizing the crop in the tracker updates the pixel fields, and a resize also clears the wanted
 * size. Typing a wanted size makes the tracker fit its crop, whose pixels are then shown. A target
 * of 0 x 0 stands for no wanted size, and the command reads the result through GetCrop and
 * GetSize.
 */
#include "app/crop_dlg.h"

#include "colormgmt/unit_table.h"
#include "engine/abst_img.h"
#include "engine/placed_img.h"
#include "platform/base/cstring.h"
#include "platform/base/mfx_string.h"
#include "resources/qvui7/crop_ids.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

constexpr DWORD kTrackerStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
constexpr int kTrackerArea = 20;  // square inches of screen

}  // namespace

CCropDlg::CCropDlg(CPlacedImg* item, const CUnitTable* units) : m_tracker(item), m_units(units) {
    if (const CAbstImg* image = item ? item->GetImage() : nullptr) {
        // An evenly scaled image keeps its aspect; one stretched in a single direction does not.
        m_keepAspect = image->GetScaleY() == image->GetScaleX();
        m_turned = image->GetRotation() == 90 || image->GetRotation() == 270;
    }
    MapCommand(IDD_CROP, CCropTrackerWnd::NOTIFY_MOVED, [this] { OnCropMoved(); });
    MapCommand(IDD_CROP, CCropTrackerWnd::NOTIFY_RESIZED, [this] { OnCropResized(); });
    MapCommand(IDD_CROP, IDOK, [this] { OnOK(); });
    MapCommand(IDD_CROP, IDCANCEL, [this] { OnCancel(); });
    for (int id : {IDC_CROP_TARGET_WIDTH, IDC_CROP_TARGET_HEIGHT})
        MapCommand(UINT(id), EN_CHANGE, [this] { OnTargetChanged(); });
}

BOOL CCropDlg::Create(CWnd* owner) {
    if (!m_tracker.Create(owner, kTrackerStyle, kTrackerArea, WS_EX_TOOLWINDOW)) {
        // No dialog window exists yet whose end could delete the object, so it deletes itself.
        delete this;
        return FALSE;
    }
    if (!CModelessDlg::Create(IDD_CROP, owner)) {
        // The object goes later; its window must not paint the image the command lets go of.
        m_tracker.ReleaseItem();
        m_tracker.DestroyWindow();
        return FALSE;
    }
    // Connected only now, after OnInitDialog has run, which is why that method fills the fields
    // itself.
    m_tracker.SetNotify(IDD_CROP, this);
    m_tracker.EnableWindow(TRUE);
    // The template is not visible: the framework would place a visible one after OnInitDialog has
    // put it beside the tracker window.
    ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CCropDlg::OnInitDialog() {
    CModelessDlg::OnInitDialog();
    const CUnitRecord* unit = m_units ? m_units->GetUnit() : nullptr;
    const CString name = unit ? unit->name : CString();
    SetDlgItemText(IDC_CROP_WIDTH_UNIT, name.c_str());
    SetDlgItemText(IDC_CROP_HEIGHT_UNIT, name.c_str());
    OnCropResized();
    CRect rect;
    PlaceBeside(&rect, &m_tracker);
    MoveWindow(rect);
    return TRUE;
}

void CCropDlg::DoDataExchange(CDataExchange*) {}

void CCropDlg::OnDestroy() {
    CModelessDlg::OnDestroy();
    // The tracker window was created on the same owner as the dialog, not as its child, so it has
    // to be destroyed separately.
    m_tracker.DestroyWindow();
}

// For an image turned by 90 or 270 degrees the sides are swapped: fields of 300 x 200 pixels give
// 200 x 300. Both outputs are written even when the result is FALSE.
BOOL CCropDlg::GetSize(CSize* out, BOOL* keepAspect) const {
    *out = m_turned ? CSize(m_targetHeight, m_targetWidth) : CSize(m_targetWidth, m_targetHeight);
    *keepAspect = m_keepAspect;
    return m_targetWidth != 0 && m_targetHeight != 0;
}

void CCropDlg::ShowText(int id, const CString& text) {
    CString now;
    GetDlgItemText(id, now);
    // Rewriting equal text would send another change notification and disturb the caret.
    if (now != text) SetDlgItemText(id, text.c_str());
}

void CCropDlg::ShowOrigin() {
    CRect crop;
    const bool has = GetCrop(&crop);
    ShowText(IDC_CROP_LEFT, has ? FormatString("%d", int(crop.left)) : CString());
    ShowText(IDC_CROP_TOP, has ? FormatString("%d", int(crop.top)) : CString());
}

void CCropDlg::ShowCrop() {
    CRect crop;
    const bool has = GetCrop(&crop);
    ShowOrigin();
    ShowText(IDC_CROP_WIDTH, has ? FormatString("%d", int(crop.Width())) : CString());
    ShowText(IDC_CROP_HEIGHT, has ? FormatString("%d", int(crop.Height())) : CString());
}

void CCropDlg::OnCropMoved() { ShowOrigin(); }

void CCropDlg::OnCropResized() {
    ShowCrop();
    // Clearing the target fields raises EN_CHANGE, which OnTargetChanged ignores while this
    // counter is not 0.
    ++m_updating;
    ShowText(IDC_CROP_TARGET_WIDTH, CString());
    ShowText(IDC_CROP_TARGET_HEIGHT, CString());
    --m_updating;
    m_targetWidth = m_targetHeight = 0;
}

void CCropDlg::OnTargetChanged() {
    if (m_updating || !m_units) return;
    double values[2] = {0, 0};
    const int ids[2] = {IDC_CROP_TARGET_WIDTH, IDC_CROP_TARGET_HEIGHT};
    for (int i = 0; i < 2; ++i) {
        CString text;
        GetDlgItemText(ids[i], text);
        // Only a size in both fields counts; the crop stays as it is meanwhile.
        if (CMfxString::Scan(text.c_str(), values[i]) != 1) {
            m_targetWidth = m_targetHeight = 0;
            return;
        }
    }
    const int64_t width = m_units->UnitsToPixels(values[0]);
    const int64_t height = m_units->UnitsToPixels(values[1]);
    // Compared in 64 bits before the casts to int below; a side under one pixel or above INT_MAX
    // counts as no size.
    if (width < 1 || height < 1 || width > INT_MAX || height > INT_MAX) {
        m_targetWidth = m_targetHeight = 0;
        return;
    }
    m_targetWidth = int(width);
    m_targetHeight = int(height);
    m_tracker.FitCrop(m_targetWidth, m_targetHeight);
    // Writes only the pixel fields, so the text being typed stays untouched.
    ShowCrop();
}
