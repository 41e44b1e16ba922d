// CPictureWnd: a popup window beside its owner that shows a picture at the picture's aspect ratio
// and tells the owner when the user is done with it (Enter: code 1; Escape or closing: code 2).
// The owner deletes the window object.
#pragma once

#include "platform/ui/wnd.h"

class CBitmap;
class CMenu;
class CSnapshotDib;

class CPictureWnd : public CWnd {
public:
    CPictureWnd() = default;
    ~CPictureWnd() override;

    // The picture (not owned); its size is taken now.
    void SetImage(CSnapshotDib* image);
    // Creates the window for owner with style, sized to show the picture on about area square
    // inches of the screen, left of the owner.
    BOOL Create(CWnd* owner, DWORD style, double area);
    // The command id and target of the notifications; none: nothing is sent.
    void SetNotify(int id, CCmdTarget* owner);
    // Shown in place of the picture's own pixels (not owned; null for the picture).
    void SetBitmap(const CBitmap* bitmap);

    // A client size (cx, cy) cut down to the picture's aspect; non-positive sizes stay.
    virtual void FitToAspect(int& cx, int& cy) const;
    virtual void OnDraw(CDC* pDC);
    virtual void DrawImage(CDC* pDC, const CRect& rect);
    // The client rectangle a window of area square inches gets beside owner (may be null).
    virtual void GetInitialRect(CRect* rect, CWnd* owner, double area);
    // Removes Minimize, Maximize, Restore and Task List from menu (when given) with every separator
    // not directly followed by Close, and the minimise and maximise buttons from the window's frame.
    virtual void TrimSystemMenu(CMenu* menu);
    virtual void SetTitle(const char* text);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    int GetImageWidth() const { return m_imageWidth; }
    int GetImageHeight() const { return m_imageHeight; }

protected:
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnClose() override;
    void Notify(int code);

private:
    CSnapshotDib* m_pImage = nullptr;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    const CBitmap* m_pBitmap = nullptr;
    int m_resizeGuard = 0;
    int m_notifyId = 0;
    CCmdTarget* m_pNotifyOwner = nullptr;
};

// System menu commands.
enum : UINT { SC_SIZE = 0xF000, SC_MOVE = 0xF010, SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030, SC_CLOSE = 0xF060,
              SC_TASKLIST = 0xF130, SC_RESTORE = 0xF120 };
