/*
 * Edits a gradation as one master curve or as three channel curves. LoadFromProfile takes the
 * gradation in, FillScreenCurves scales it to graph pixels in m_screen, and ShowCurves hands that
 * array to the graph. StoreToProfile goes the other way through ReadScreenCurves, which reads the
 * same array. m_mode decides which curves count in both directions.
 */
#include "dialogs/gradation_page.h"

#include <algorithm>

#include "colormgmt/image_profile.h"
#include "platform/image/color_adapt.h"
#include "platform/ui/button.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/graph_wnd.h"
#include "resources/qvui7/color_adapt_pages_ids.h"

#include <QWidget>

namespace {

// Red, green and blue as colour references (red in the low byte).
constexpr COLORREF kChannelColours[3] = {0x0000FF, 0x00FF00, 0xFF0000};
constexpr COLORREF kMasterColour = 0;

}  // namespace

CGradationPage::CGradationPage() : CColorAdaptPage(IDD_ADAPT_GRADATION) {
    // The template's graph item needs its class before the page is built.
    CGraphWnd::RegisterClass();
    MapCommandRange(IDC_GRADATION_MASTER, IDC_GRADATION_BLUE, BN_CLICKED,
                    [this](UINT id) { OnModeClicked(int(id) - IDC_GRADATION_MASTER); });
    MapCommand(IDC_GRADATION_GRAPH, GRAPHN_POINTER, [this] { OnGraphPointer(); });
    MapCommand(IDC_GRADATION_GRAPH, GRAPHN_CHANGED, [this] { PostChange(); });
}

CGradationPage::~CGradationPage() = default;

BOOL CGradationPage::OnInitDialog() {
    // The graph is attached before the base call at the end, so that the first fill can use its
    // real size. If attaching fails, the defaults of 256 by 256 stay in force.
    m_graph = std::make_unique<CGraphWnd>();
    if (m_graph->SubclassDlgItem(IDC_GRADATION_GRAPH, this)) {
        m_graphWidth = m_graph->GetGraphWidth();
        m_graphHeight = m_graph->GetGraphHeight();
    }
    for (int k = 0; k < 4; ++k) {
        if (!m_buttonBitmaps[k].LoadBitmap(CResId(IDB_GRADATION_MASTER + k))) continue;
        if (auto* button = GetDlgItemAs<CButton>(IDC_GRADATION_MASTER + k)) button->SetBitmap(&m_buttonBitmaps[k]);
    }
    // Moves over the page outside the graph clear the point's texts.
    GetSafeHwnd()->setMouseTracking(true);
    return CColorAdaptPage::OnInitDialog();
}

void CGradationPage::OnDestroy() {
    if (m_graph && m_graph->IsWindow()) m_graph->DestroyWindow();
    CColorAdaptPage::OnDestroy();
}

void CGradationPage::DoDataExchange(CDataExchange* pDX) {
    CColorAdaptPage::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_GRADATION_MASTER, m_mode);
    // DDX_Radio yields -1 when no button is set; the clamp turns that into master mode.
    m_mode = std::clamp(m_mode, int(kMaster), int(kBlue));
    if (pDX->m_bSaveAndValidate) ReadScreenCurves();
    else FillScreenCurves();
}

// The graph's size is taken at each fill, so that the way back uses the very mapping of the way there.
void CGradationPage::FillScreenCurves() {
    if (m_graph && m_graph->IsWindow()) {
        m_graphWidth = m_graph->GetGraphWidth();
        m_graphHeight = m_graph->GetGraphHeight();
    }
    for (int c = 0; c < 3; ++c) {
        m_screen[c] = m_gradation.GetCurve(c);
        // The largest value maps to the last pixel: in a graph 128 wide, 255 becomes 127.
        m_screen[c].Scale(255, 255, m_graphWidth - 1, m_graphHeight - 1);
        m_filledScreen[c] = m_screen[c];
    }
    m_filled = m_gradation;
    ShowCurves();
}

void CGradationPage::ReadScreenCurves() {
    const bool master = m_mode == kMaster;
    if (master) m_screen[1] = m_screen[2] = m_screen[0];
    CGradation gradation;
    gradation.SetWSplinParms(m_screen, m_graphWidth - 1, m_graphHeight - 1);
    for (int c = 0; c < 3; ++c) {
        const int source = master ? 0 : c;
        // An unedited curve is replaced by the one it was filled from, which avoids the rounding
        // of the way back. This has to follow SetWSplinParms, which sets the curves from the
        // screen. In master mode all three channels compare with and copy curve 0.
        if (m_screen[source] == m_filledScreen[source]) gradation.SetCurve(c, m_filled.GetCurve(source));
    }
    gradation.SetOneCurve(master ? TRUE : FALSE);
    m_gradation = gradation;
}

void CGradationPage::ShowCurves() {
    if (!m_graph || !m_graph->IsWindow()) return;
    if (m_mode == kMaster) m_graph->SetSplins(m_screen, &kMasterColour, 1, 0);
    else m_graph->SetSplins(m_screen, kChannelColours, 3, m_mode - 1);
    m_graph->Invalidate();
}

void CGradationPage::OnModeClicked(int mode) {
    if (mode < kMaster || mode > kBlue) return;
    // Curves are copied only when crossing between master and single mode; going from red to green
    // changes nothing. Entering master mode drops the green and blue curves in favour of the red
    // one. The test needs the old mode, so m_mode is set afterwards.
    if ((m_mode == kMaster) != (mode == kMaster)) {
        m_screen[1] = m_screen[2] = m_screen[0];
        PostChange();
    }
    m_mode = mode;
    ShowCurves();
}

void CGradationPage::OnGraphPointer() {
    if (!m_graph) return;
    int x, y;
    m_graph->GetCurrentPoint(x, y);
    // Converts pixels back to 0..255, rounding down: in a graph 101 wide, x = 50 gives 127. The
    // max avoids a division by zero when the graph is one pixel wide.
    SetDlgItemInt(IDC_GRADATION_X, UINT(x * 255 / std::max(m_graphWidth - 1, 1)), FALSE);
    SetDlgItemInt(IDC_GRADATION_Y, UINT(y * 255 / std::max(m_graphHeight - 1, 1)), FALSE);
}

void CGradationPage::ClearPointTexts() {
    SetDlgItemText(IDC_GRADATION_X, "");
    SetDlgItemText(IDC_GRADATION_Y, "");
}

void CGradationPage::OnMouseMove(UINT nFlags, CPoint point) {
    ClearPointTexts();
    CColorAdaptPage::OnMouseMove(nFlags, point);
}

void CGradationPage::LoadFromProfile(const CImageProfile& profile) {
    profile.GetColorAdapt().LookupGetGradation(&m_gradation);
    // The mode follows the stored flag, so a gradation with separate curves opens on red whatever
    // was selected before.
    m_mode = m_gradation.GetOneCurve() ? kMaster : kRed;
    if (IsWindow()) UpdateData(FALSE);
}

int CGradationPage::StoreToProfile(CImageProfile& profile) {
    // A failed exchange returns 0 and leaves the profile untouched. Without a window, the
    // gradation is stored as last loaded or read.
    if (IsWindow() && !UpdateData(TRUE)) return 0;
    // Changes a copy of the profile's colour adaptation, so its other settings are kept.
    CColorAdapt adapt = profile.GetColorAdapt();
    adapt.LookupSetGradation(m_gradation);
    profile.SetColorAdapt(adapt);
    return 1;
}
