// CFormView: a view whose window holds the controls of a dialog template (built by the template
// builder, each with its control id), scrolling when the window is smaller than the template. The
// controls' notifications reach the view's command handlers; data exchange works as in a dialog.
#pragma once

#include "platform/base/res_dialog_template.h"
#include "platform/ui/scroll_view.h"

class CDataExchange;

class CFormView : public CScrollView {
    DECLARE_DYNAMIC(CFormView)
public:
    BOOL Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, const CRect& rect,
                CWnd* pParentWnd, UINT nID, void* pContext = nullptr) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnInitialUpdate() override;
    void OnDraw(CDC*) override {}
    const CDlgTemplate& GetTemplate() const { return m_template; }
    CSize GetBaseUnits() const { return m_baseUnits; }
    // Why the last creation failed.
    const CString& GetCreateError() const { return m_createError; }

protected:
    explicit CFormView(UINT nIDTemplate);
    explicit CFormView(const char* lpszTemplateName);

    CResId m_lpszTemplateName;
    CDlgTemplate m_template;
    CSize m_baseUnits{8, 16};
    CString m_createError;
};
