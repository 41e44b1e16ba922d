// CChildDlg: lays the controls of a dialog template straight into an existing window, without a
// dialog window of its own, and moves, shows, centres and destroys them as a group.
#pragma once

#include "platform/base/geometry.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/wnd.h"

#include <QFont>
#include <QPointer>

#include <memory>
#include <vector>

class CChildDlg : public CCmdTarget {
public:
    CChildDlg(UINT templateId, CWnd* parent);
    ~CChildDlg() override;

    // With a parent, it replaces the stored one. After the controls exist, the parent fills list
    // and combo boxes from the template's initial data; 0 when the template is missing.
    BOOL Create(int x, int y, CWnd* parent = nullptr);
    // 1 on success, 0 when the template cannot be found (or does not check); nothing is created then.
    BOOL CreateControls(int x, int y);
    virtual BOOL DestroyControls();
    void ShowControls(int nCmdShow);
    void GetRect(CRect* rect) const { *rect = m_bounds; }
    BOOL CenterInParent();
    BOOL MoveTo(int x, int y);
    // Dialog units to pixels with the base units of the font, or of the system without one.
    void DialogToPixels(CRect* rect, const QFont* font) const;

    int GetControlCount() const { return m_count; }
    // The created controls, one entry per item followed by one null entry; null entries stand for
    // items that made no control (or controls destroyed since). Empty before creation.
    const std::vector<QPointer<QWidget>>& GetControls() const { return m_controls; }
    const QFont* GetFont() const { return m_font.get(); }

private:
    UINT m_templateId;
    std::vector<QPointer<QWidget>> m_controls;
    bool m_hasBlock = false;
    int m_count = 0;
    std::unique_ptr<QFont> m_font;
    CRect m_bounds;
    CWnd* m_parent;
};
