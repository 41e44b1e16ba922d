// The picture window with its conversion worker.
#include "dialogs/progress_dib_wnd.h"

#include "platform/image/snapshot_dib.h"
#include "platform/ui/control_widgets.h"
#include "platform/ui/cursors.h"
#include "platform/ui/dc.h"
#include "platform/ui/dib_draw.h"
#include "platform/ui/metrics_service.h"
#include "platform/ui/sys_colors.h"

#include <QProgressBar>

namespace {
// The largest snapshot size of the options; a snapshot file is never larger.
constexpr int kSnapshotEdge = 1000;
}  // namespace

CProgressDibWnd::CProgressDibWnd(const char* imageFile, BOOL withProgressBar)
    : CDibPaletteWnd(imageFile && *imageFile ? imageFile : nullptr, kSnapshotEdge), m_withBar(withProgressBar) {
    MapMessage(WM_DIB_CONVERT_DONE, [this](WPARAM, LPARAM) {
        // Done is posted once the worker is idle: while it runs, the message is left over from a
        // conversion already collected (Update finishing it), and the running one must go on.
        if (!m_worker.IsIdle()) return LRESULT(0);
        if (CProgressCtrl* bar = GetProgressBar()) bar->SetPos(100);
        OnConversionDone();
        return LRESULT(0);
    });
    MapMessage(WM_DIB_CONVERT_PROGRESS, [this](WPARAM percent, LPARAM) {
        if (CProgressCtrl* bar = GetProgressBar()) {
            bar->SetPos(int(percent));
            bar->UpdateWindow();
        }
        return LRESULT(0);
    });
}

CProgressDibWnd::~CProgressDibWnd() { m_worker.Stop(); }

BOOL CProgressDibWnd::HasSnapshot() const { return GetSnapshot()->IsLoaded(); }

BOOL CProgressDibWnd::Create(DWORD exStyle, const char* title, DWORD style, const CRect& rect, CWnd* parent) {
    if (!CPaletteWnd::Create(title, parent, style, exStyle)) return FALSE;
    MoveWindow(rect);
    PlaceBar();
    return TRUE;
}

BOOL CProgressDibWnd::Create(DWORD exStyle, const char* title, DWORD style, CWnd* parent) {
    if (!CPaletteWnd::Create(title, parent, style, exStyle)) return FALSE;
    PlaceBar();
    return TRUE;
}

int CProgressDibWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CDibPaletteWnd::OnCreate(lpCreateStruct) == -1) return -1;
    m_worker.SetDoneTarget(GetSafeHwnd(), WM_DIB_CONVERT_DONE);
    if (!m_withBar) return 0;
    m_worker.SetProgressTarget(GetSafeHwnd(), WM_DIB_CONVERT_PROGRESS);
    auto* bar = new QProgressBar(GetChildParentWidget());
    bar->setTextVisible(false);
    bar->setRange(0, 100);
    bar->setGeometry(0, 0, 0, 0);
    bar->hide();
    SetCtrlId(bar, int(IDC_DIB_PROGRESS));
    m_bar.Attach(bar);
    return 0;
}

void CProgressDibWnd::OnSize(UINT nType, int cx, int cy) {
    CDibPaletteWnd::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED) PlaceBar();
}

void CProgressDibWnd::PlaceBar() {
    if (!m_bar.GetSafeHwnd()) return;
    // From the client area as it is now: the base may have brought a size back to the picture's aspect.
    CRect client;
    GetClientRect(&client);
    const int height = ::GetSystemMetrics(SM_CYHSCROLL) * 3 / 4;
    m_bar.MoveWindow(CRect(0, client.bottom - height, client.right, client.bottom));
}

void CProgressDibWnd::StartConversion(CRowTransform* transform) {
    if (!HasSnapshot()) return;
    if (CProgressCtrl* bar = GetProgressBar()) {
        bar->SetPos(0);
        bar->ShowWindow(SW_SHOW);
        bar->UpdateWindow();
    }
    // A source the worker refuses is never converted; the bar has nothing to show then.
    if (!m_worker.Start(&GetSnapshot()->GetDib(), transform))
        if (CProgressCtrl* bar = GetProgressBar()) bar->ShowWindow(SW_HIDE);
}

void CProgressDibWnd::OnConversionDone() {
    const std::vector<BYTE> result = m_worker.FetchResult();
    if (!result.empty()) {
        if (std::unique_ptr<CBitmap> picture = BitmapFromDib(result.data(), result.size())) {
            SetBitmap(std::move(picture));
            m_converted = TRUE;
        }
    } else {
        m_worker.Stop();
    }
    if (CProgressCtrl* bar = GetProgressBar()) bar->ShowWindow(SW_HIDE);
}
