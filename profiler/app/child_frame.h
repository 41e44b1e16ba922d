// CChildFrame: the frame of one running wizard inside the start window: no caption, system menu,
// sizing border or boxes. While it exists the start window hides its controls: it tells the start
// window (its MDI client) when it is made and when it goes.
#pragma once

#include "platform/ui/mdi_child_wnd.h"

class CChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CChildFrame)
public:
    static constexpr DWORD kStyleMask = 0xFF30FFFF;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;

private:
    CWnd* GetMdiClient() const;
};
