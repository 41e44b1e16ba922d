// CToolBarStatic: a small tool bar inside a dialog, in the place of a static control of the
// template. It is loaded from a tool-bar resource and its bitmap, and each button sends its command
// (WM_COMMAND, BN_CLICKED) to the dialog. A button is disabled by setting, and enabled by clearing,
// the style bit TBBS_STATIC_DISABLED; TBBS_CHECKBOX makes it a check button, checked with TBBS_CHECKED
// (a click toggles the check before the command goes out).
#pragma once

#include "platform/base/res_chain.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/wnd.h"

#include <QPointer>

#include <vector>

class CDataExchange;
class QToolButton;

constexpr UINT TBBS_STATIC_DISABLED = 0x40000;

class CToolBarStatic : public CWnd {
public:
    explicit CToolBarStatic(UINT resourceId) : m_resourceId(resourceId) {}
    ~CToolBarStatic() override;

    // Flat buttons (the default) show their frame only under the mouse; set before Bind.
    void SetFlat(BOOL flat) { m_flat = flat ? TRUE : FALSE; }
    BOOL IsFlat() const { return m_flat; }

    // Takes over the dialog's control of that id and fills it with the buttons of the resource.
    // FALSE when the control is missing or taken, or the resource or its bitmap does not load.
    BOOL Bind(CWnd* dialog, int controlId);

    int GetCount() const { return int(m_buttons.size()); }
    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;
    UINT GetButtonStyle(int index) const;
    void SetButtonStyle(int index, UINT style);
    // The Qt button of an index (null for a separator); for tests and pictures.
    QToolButton* GetButtonWidget(int index) const;

private:
    struct Button {
        UINT id = 0;
        UINT style = 0;
        QPointer<QToolButton> widget;
    };
    void OnClicked(int index);

    UINT m_resourceId;
    BOOL m_flat = TRUE;
    std::vector<Button> m_buttons;
};

// The dialog's control nIDC becomes the tool bar, once; a failure fails the exchange.
void DDX_Control(CDataExchange* pDX, int nIDC, CToolBarStatic& toolBar);
