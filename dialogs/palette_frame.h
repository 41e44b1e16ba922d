// CPaletteFrame: what the two palette window bases share: the window class, creation at the
// content's size, the client area held at the content's aspect ratio whichever way it is sized, the
// frame's edges taken out of sizing, and the window menu cut down to moving, sizing and closing.
//
// The window manager owns the frame here: a window has no system menu of its own, so the cut-down
// menu is the window's context menu, and a size the manager gives the window is brought back to the
// sizing rule as if the corner opposite the unmoved one had been dragged.
#pragma once

#include "platform/ui/wnd.h"

#include <optional>

class CMenu;

class CPaletteFrame : public CWnd {
public:
    CPaletteFrame() = default;
    ~CPaletteFrame() override;

    int GetContentWidth() const { return m_nContentWidth; }
    int GetContentHeight() const { return m_nContentHeight; }

    // Moves the window so that its frame's top-left corner is at topLeft. Until the window manager
    // has framed the window its frame is not known: the corner is then set again as soon as it is,
    // so the frame lands where it was meant whatever the platform did at the show.
    void MoveFrameTo(CPoint topLeft);
    // The window rectangle, frame included. Before the window is framed its frame is taken to be
    // the one of its nearest framed owner (a palette and its dialog get the same decoration), else
    // none.
    CRect GetFramedRect() const;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnMove(int x, int y) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void OnContextMenu(CWnd* pWnd, CPoint pos) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // A window of the content's client size; FALSE without content.
    BOOL CreatePalette(const char* title, CWnd* owner, DWORD style, DWORD exStyle);
    // WM_SIZING: the proposed window rectangle of a drag on side, brought to the sizing rule.
    void OnSizing(UINT side, CRect* rect);
    // WM_SYSCOMMAND of the window menu: move, size or close.
    void OnSysCommand(UINT id);
    // Items a derived window puts at the top of its window menu (their commands come back as
    // WM_SYSCOMMAND with the item's id); none here.
    virtual void AddWindowMenuItems(CMenu& menu);

    int m_nContentWidth = 0;
    int m_nContentHeight = 0;

private:
    // Holds the window to the rule after the window manager sized it.
    void KeepAspect();
    bool IsFrameKnown() const;
    // The move of MoveFrameTo, once the frame is known.
    void ApplyFramePosition();

    CRect m_lastRect;
    bool m_keepingAspect = false;
    std::optional<CPoint> m_pendingFrameTopLeft;
};
