// The preview window of a picture file.
#include "profiler/app/preview_picture_wnd.h"

#include "platform/image/snapshot_dib.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/dib_draw.h"
#include "resources/common/window_styles.h"

namespace {
constexpr DWORD kStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
static_assert(kStyle == 0x90CC0000);
constexpr double kArea = 20;  // square inches
}  // namespace

CPreviewPictureWnd::CPreviewPictureWnd(const char* path, CWnd* owner) {
    // The handler is set before anything can fail or create the window. When Load fails, the
    // constructor returns before Create, so the object exists with no window and no picture.
    OnMessage(WM_DIB_CONVERSION_DONE, &CPreviewPictureWnd::OnConversionDoneMessage);
    CWaitCursor wait;
    auto picture = std::make_unique<CSnapshotDib>();
    if (!picture->Load(path, 0, TRUE)) return;
    m_picture = std::move(picture);
    SetImage(m_picture.get());
    Create(owner, kStyle, kArea);
}

CPreviewPictureWnd::~CPreviewPictureWnd() {
    // The job works on the DIB inside m_picture, so it goes first. The window follows, and the
    // base class then drops its picture and bitmap pointers before the members that own both are
    // freed.
    StopConversion();
    DestroyWindow();
    SetImage(nullptr);
    SetBitmap(nullptr);
}

void CPreviewPictureWnd::StopConversion() { m_job.reset(); }

void CPreviewPictureWnd::StartConversion(const CFunc_8* transform) {
    StopConversion();
    if (m_picture && transform) m_job = std::make_unique<CDibConvertJob>(this, m_picture->GetDib(), *transform);
}

LRESULT CPreviewPictureWnd::OnConversionDoneMessage(WPARAM, LPARAM) {
    OnConversionDone();
    return 0;
}

void CPreviewPictureWnd::OnConversionDone() {
    // The message of a job that was replaced meanwhile finds the new one still running.
    if (!m_job || !m_job->IsDone()) return;
    if (std::unique_ptr<CBitmap> bitmap = BitmapFromDib(m_job->GetResult(), m_job->GetResultSize())) {
        // The window gets the new bitmap while m_converted still owns the old one, so it is not
        // left pointing at a deleted bitmap.
        SetBitmap(bitmap.get());
        m_converted = std::move(bitmap);
    }
    m_job.reset();
}
