/*
 * Creates a scrolling view from a dialog template. Create loads and parses the template before
 * making the window, then fixes the font and base units, builds the controls, runs their initial
 * data and sets the scroll range. The order matters because control positions and the scroll size
 * both depend on the base units.
 */
#include "platform/ui/form_view.h"

#include "platform/base/res_chain.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/dc.h"
#include "platform/ui/dialog_builder.h"
#include "platform/ui/metrics_service.h"
#include "platform/ui/sys_colors.h"

IMPLEMENT_DYNAMIC(CFormView, CScrollView)

CFormView::CFormView(UINT nIDTemplate) : m_lpszTemplateName(CResId(nIDTemplate)) {}
CFormView::CFormView(const char* lpszTemplateName) : m_lpszTemplateName(CResId(lpszTemplateName)) {}

BOOL CFormView::PreCreateWindow(CREATESTRUCT& cs) {
    // The dialog colour behind the controls.
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, nullptr, COLOR_BTNFACE + 1);
    return TRUE;
}

BOOL CFormView::Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, const CRect& rect,
                       CWnd* pParentWnd, UINT nID, void* pContext) {
    m_createError.Empty();
    ResBytes bytes = AfxGetResourceChain().FindData(CResId(RT_DIALOG), m_lpszTemplateName);
    if (bytes.empty()) {
        m_createError = FormatString("dialog template %s not found", m_lpszTemplateName.ToString().c_str());
        // No window exists yet whose destruction would lead to this call, so it is made by hand;
        // the failures after the controls step use DestroyWindow instead.
        PostNcDestroy();
        return FALSE;
    }
    if (!ParseDialogTemplate(bytes, m_template, &m_createError)) {
        PostNcDestroy();
        return FALSE;
    }
    if (!CView::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext)) return FALSE;
    QWidget* host = GetSafeHwnd();
    QFont font;
    if (m_template.hasFont) {
        font = TemplateFont(m_template);
        host->setFont(font);
        m_baseUnits = AfxGetMetrics().FontBaseUnits(font);
    } else {
        m_baseUnits = AfxGetMetrics().SystemBaseUnits();
    }
    CBuildOptions options;
    options.baseUnits = m_baseUnits;
    std::vector<QWidget*> controls;
    if (!BuildDialogControls(m_template, host, options, controls, &m_createError)) {
        DestroyWindow();
        return FALSE;
    }
    // A FALSE result with no error text is not treated as a failure.
    if (CString error; !ExecuteDlgInit(m_lpszTemplateName, &error) && !error.IsEmpty()) {
        m_createError = error;
        DestroyWindow();
        return FALSE;
    }
    // Dialog units are quarters of the base width and eighths of the base height: with units of 8
    // by 16, a 200 by 100 template becomes 400 by 200 pixels.
    CRect size = DialogToPixels(CRect(0, 0, m_template.cx, m_template.cy), m_baseUnits);
    SetScrollSizes(MM_TEXT, CSize(size.Width(), size.Height()));
    return TRUE;
}

void CFormView::OnInitialUpdate() {
    // Fills the controls from the members before the base class does its first update.
    UpdateData(FALSE);
    CScrollView::OnInitialUpdate();
}
