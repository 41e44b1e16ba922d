// CProgressDibWnd: a picture window over an image's snapshot that owns one conversion worker.
// While a conversion runs a thin progress bar runs along its bottom edge; when the worker is done
// the converted picture replaces the one shown. Messages from the worker: 0x401 done, 0x402 the
// percentage in wParam.
#pragma once

#include "dialogs/dib_convert_worker.h"
#include "platform/image/snapshot_dib.h"
#include "platform/ui/common_controls.h"
#include "platform/ui/gdi_objects.h"
#include "platform/ui/wnd.h"

#include <memory>

class CRowTransform;

enum : UINT { WM_DIB_CONVERT_DONE = WM_USER + 1, WM_DIB_CONVERT_PROGRESS = WM_USER + 2 };
enum : UINT { IDC_DIB_PROGRESS = 1 };

class CProgressDibWnd : public CWnd {
public:
    // Loads the picture file as a snapshot: bottom row first, at most 1000 pixels on either side.
    CProgressDibWnd(const char* imageFile, BOOL withProgressBar);
    ~CProgressDibWnd() override;

    // A popup (or child) window over rect with the picture; the worker's targets are this window.
    BOOL Create(DWORD exStyle, const char* title, DWORD style, const CRect& rect, CWnd* parent);

    // Converts the snapshot through transform (not owned; it must stay until the conversion ended:
    // see StopConversion). Nothing without a snapshot.
    void StartConversion(CRowTransform* transform);
    void StopConversion() { m_worker.Stop(); }

    BOOL HasSnapshot() const { return m_snapshot.IsLoaded(); }
    const CSnapshotDib& GetSnapshot() const { return m_snapshot; }
    // The converted picture shown in place of the snapshot; null before the first result.
    const CBitmap* GetPicture() const { return m_picture.get(); }
    CProgressCtrl* GetProgressBar() { return m_bar.GetSafeHwnd() ? &m_bar : nullptr; }
    CDibConvertWorker& GetWorker() { return m_worker; }

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    void OnConversionDone();

private:
    // Declared in this order so that the worker ends before the snapshot it reads goes.
    CSnapshotDib m_snapshot;
    std::unique_ptr<CBitmap> m_picture;
    BOOL m_withBar;
    CProgressCtrl m_bar;
    CDibConvertWorker m_worker;
};
