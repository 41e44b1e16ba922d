// CProgressDibWnd: a palette window over an image's snapshot that owns one conversion worker.
// While a conversion runs a thin progress bar runs along its bottom edge; when the worker is done
// the converted picture replaces the one shown. Messages from the worker: 0x401 done, 0x402 the
// percentage in wParam.
#pragma once

#include "dialogs/dib_convert_worker.h"
#include "dialogs/dib_palette_wnd.h"
#include "platform/ui/common_controls.h"

class CRowTransform;

enum : UINT { WM_DIB_CONVERT_DONE = WM_USER + 1, WM_DIB_CONVERT_PROGRESS = WM_USER + 2 };
enum : UINT { IDC_DIB_PROGRESS = 1 };

class CProgressDibWnd : public CDibPaletteWnd {
public:
    // Loads the picture file as a snapshot: bottom row first, at most 1000 pixels on either side.
    CProgressDibWnd(const char* imageFile, BOOL withProgressBar);
    ~CProgressDibWnd() override;

    // The palette window, then moved to rect; FALSE without a snapshot. The worker's targets are this
    // window.
    BOOL Create(DWORD exStyle, const char* title, DWORD style, const CRect& rect, CWnd* parent);
    // The palette window at the snapshot's size (see CPaletteWnd::Create).
    BOOL Create(DWORD exStyle, const char* title, DWORD style, CWnd* parent);

    // Converts the snapshot through transform (not owned; it must stay until the conversion ended:
    // see StopConversion). Nothing without a snapshot.
    void StartConversion(CRowTransform* transform);
    void StopConversion() { m_worker.Stop(); }

    BOOL HasSnapshot() const;
    // The converted picture shown in place of the snapshot; null before the first result.
    const CBitmap* GetPicture() const { return m_converted ? GetBitmap() : nullptr; }
    CProgressCtrl* GetProgressBar() { return m_bar.GetSafeHwnd() ? &m_bar : nullptr; }
    CDibConvertWorker& GetWorker() { return m_worker; }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnConversionDone();

private:
    void PlaceBar();

    // The worker is a member of this class, so it ends before the base's snapshot it reads goes.
    CDibConvertWorker m_worker;
    BOOL m_withBar;
    CProgressCtrl m_bar;
    BOOL m_converted = FALSE;
};
