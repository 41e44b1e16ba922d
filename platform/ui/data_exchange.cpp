/*
 * Moves values between a dialog's controls and the program's variables, in the direction
 * m_bSaveAndValidate gives: true reads the controls, false fills them. Each DDX function first
 * fetches its control through PrepareCtrl or PrepareEditCtrl, which also records it as the last
 * one used. A failed parse or range check shows a message and ends in Fail, which puts the focus
 * on that recorded control and throws, so the exchanges after it do not run. A DDV check therefore
 * has to follow the DDX call of its own control directly.
 */
#include "platform/ui/data_exchange.h"

#include "platform/base/res_chain.h"
#include "platform/base/res_format.h"
#include "platform/ui/button.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/common_controls.h"
#include "platform/ui/control_widgets.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/wnd.h"
#include "resources/common/framework_ids.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>

#include <charconv>
#include <climits>
#include <limits>
#include <string>
#include <cmath>

namespace {

const char* SkipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

// Sets the text only when it differs, so that an unchanged edit keeps its modified flag.
void SetTextIfChanged(QWidget* w, const CString& text) {
    QString q = ToQString(text);
    if (GetWidgetText(w) != q) SetWidgetText(w, q);
}

CString WidgetText(QWidget* w) { return FromQString(GetWidgetText(w)); }

// Fail throws, so callers can go on as if the value were good. The message comes first, and the
// focus moves once it is closed.
[[noreturn]] void FailWithPrompt(CDataExchange* pDX, UINT idPrompt) {
    AfxMessageBox(idPrompt);
    pDX->Fail();
}

void FailMinMax(CDataExchange* pDX, const CString& low, const CString& high, UINT idPrompt) {
    // Loading an out-of-range value is the program's business, not the operator's.
    if (!pDX->m_bSaveAndValidate) return;
    // The text is the prompt with its inserts; the string id stays with it for the record.
    CMessageRequest request;
    request.text = AfxFormatStrings(LoadResString(idPrompt), {low, high});
    request.stringId = idPrompt;
    request.type = MB_ICONEXCLAMATION;
    request.helpId = idPrompt;
    ShowMessage(request);
    pDX->Fail();
}

// The siblings that came from the template, in template order.
QList<QWidget*> TemplateSiblings(QWidget* w) {
    QList<QWidget*> list;
    if (!w || !w->parentWidget()) return list;
    for (QObject* o : w->parentWidget()->children())
        if (auto* c = qobject_cast<QWidget*>(o); c && IsTemplateControl(c)) list.push_back(c);
    return list;
}

}  // namespace

// Does not return null: when the control is missing, Fail throws. Callers use the result without a
// test.
QWidget* CDataExchange::PrepareCtrl(int nIDC) {
    QWidget* w = m_pDlgWnd ? m_pDlgWnd->GetDlgItemWidget(nIDC) : nullptr;
    if (!w) {
        qWarning("data exchange: the dialog has no control %d", nIDC);
        Fail();
    }
    m_idLastControl = nIDC;
    m_bEditLastControl = FALSE;
    return w;
}

QWidget* CDataExchange::PrepareEditCtrl(int nIDC) {
    QWidget* w = PrepareCtrl(nIDC);
    // Has to come after PrepareCtrl, which resets the flag.
    m_bEditLastControl = TRUE;
    return w;
}

void CDataExchange::Fail() {
    if (!m_bSaveAndValidate) qWarning("data exchange failed while loading the controls");
    if (m_idLastControl && m_pDlgWnd) {
        if (QWidget* w = m_pDlgWnd->GetDlgItemWidget(m_idLastControl)) {
            w->setFocus(Qt::OtherFocusReason);
            // Selecting the whole text lets the operator type over the rejected entry.
            if (m_bEditLastControl) {
                if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
                else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->selectAll();
            }
        }
    }
    throw CUserException();
}

// Accepts one decimal number with an optional sign and blanks around it. " +12 " gives 12, while
// "", "12a" and "1 2" fail, as does a number too large for long long.
bool ParseDdxInt(const CString& text, long long& value) {
    const char* p = SkipBlanks(text.c_str());
    const char* begin = p;
    if (*p == '+' || *p == '-') ++p;
    if (*p < '0' || *p > '9') return false;
    // std::from_chars takes a minus but no plus, so only the plus is stepped over. The digit test
    // above has already turned away "+-5".
    const char* digits = (*begin == '+') ? begin + 1 : begin;
    const char* end = text.c_str() + text.GetLength();
    auto r = std::from_chars(digits, end, value);
    if (r.ec != std::errc()) return false;
    return *SkipBlanks(r.ptr) == '\0';
}

bool ParseDdxDouble(const CString& text, double& value) {
    const char* p = SkipBlanks(text.c_str());
    if (*p == '+') ++p;
    // Keeps out words such as "inf" and "nan", which std::from_chars would read. "-inf" passes
    // here and is caught by the isfinite test below.
    if (!((*p >= '0' && *p <= '9') || *p == '.' || *p == '-')) return false;
    const char* end = text.c_str() + text.GetLength();
    // Independent of the locale: the decimal sign is a point, and "1,5" fails because the comma is
    // left over.
    auto r = std::from_chars(p, end, value, std::chars_format::general);
    if (r.ec != std::errc() || !std::isfinite(value)) return false;
    return *SkipBlanks(r.ptr) == '\0';
}

CString FormatDdxDouble(double value) {
    char buffer[64];
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3, not
    // 0.30000000000000004. The longest result, with sign, point and exponent, fits the buffer
    // easily.
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return CString(std::string(buffer, r.ptr));
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    QWidget* w = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) value = WidgetText(w);
    else SetTextIfChanged(w, value);
}

namespace {

// An integer edit: the text must be one whole number within the type's range, else the prompt fails it.
template <class Int>
void ExchangeInteger(CDataExchange* pDX, int nIDC, Int& value, UINT idPrompt) {
    QWidget* w = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        long long v = 0;
        bool parsed = ParseDdxInt(WidgetText(w), v);
        // The upper bound is compared unsigned so that one test serves signed and unsigned types;
        // v <= 0 is let through first, as a negative would turn into a huge number. For UINT,
        // 4294967295 passes while 4294967296 and -1 fail.
        bool inRange = v >= (long long)std::numeric_limits<Int>::min() &&
                       (v <= 0 || (unsigned long long)v <= (unsigned long long)std::numeric_limits<Int>::max());
        if (!parsed || !inRange)
            FailWithPrompt(pDX, idPrompt);
        // Reached only after both checks, so a rejected text leaves the variable as it was.
        value = Int(v);
    } else {
        SetTextIfChanged(w, CString(std::to_string(value)));
    }
}

}  // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) { ExchangeInteger(pDX, nIDC, value, AFX_IDP_PARSE_INT); }
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) { ExchangeInteger(pDX, nIDC, value, AFX_IDP_PARSE_INT); }
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { ExchangeInteger(pDX, nIDC, value, AFX_IDP_PARSE_UINT); }

// Text that is no int in range leaves value untouched, with no message and no exception; the
// caller cannot tell this from a successful read.
void DDX_Text_NoMessage(CDataExchange* pDX, int nIDC, int& value) {
    QWidget* w = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        long long v = 0;
        if (ParseDdxInt(WidgetText(w), v) && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            value = int(v);
    } else {
        SetTextIfChanged(w, CString(std::to_string(value)));
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
    QWidget* w = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        double v = 0;
        if (!ParseDdxDouble(WidgetText(w), v)) FailWithPrompt(pDX, AFX_IDP_PARSE_REAL);
        value = v;
    } else {
        SetTextIfChanged(w, FormatDdxDouble(value));
    }
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    QWidget* w = pDX->PrepareCtrl(nIDC);
    CButton* button = CWnd::FromHandleAs<CButton>(w);
    if (pDX->m_bSaveAndValidate) {
        value = button->GetCheck();
    } else {
        // The states are 0 unchecked, 1 checked and 2 indeterminate. Another value is reset to 0
        // in the caller's variable too, not just in the control.
        if (value < 0 || value > 2) {
            qWarning("data exchange: check box %d given the value %d", nIDC, value);
            value = 0;
        }
        button->SetCheck(value);
    }
}

// nIDC must name the first radio button of the group, because the walk runs only forward from it.
// The value is the position among the radio buttons, so labels in between do not count; -1 means
// none is checked, and loading -1 clears the group.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    QWidget* first = pDX->PrepareCtrl(nIDC);
    QList<QWidget*> siblings = TemplateSiblings(first);
    qsizetype at = siblings.indexOf(first);
    if (pDX->m_bSaveAndValidate) value = -1;
    int index = 0;
    for (qsizetype i = at; i >= 0 && i < siblings.size(); ++i) {
        // The first button normally carries WS_GROUP itself, so only a later one ends the group.
        if (i > at && (GetWinStyle(siblings[i]) & WS_GROUP)) break;
        auto* radio = qobject_cast<QRadioButton*>(siblings[i]);
        if (!radio) continue;
        if (pDX->m_bSaveAndValidate) {
            if (radio->isChecked() && value == -1) value = index;
        } else {
            radio->setChecked(index == value);
        }
        ++index;
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
    CComboBox* combo = CWnd::FromHandleAs<CComboBox>(pDX->PrepareCtrl(nIDC));
    if (pDX->m_bSaveAndValidate) index = combo->GetCurSel();
    else combo->SetCurSel(index);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
    QWidget* w = pDX->PrepareCtrl(nIDC);
    CComboBox* combo = CWnd::FromHandleAs<CComboBox>(w);
    if (pDX->m_bSaveAndValidate) {
        value = WidgetText(w);
    } else if (combo->SelectString(-1, value) == CB_ERR) {
        SetTextIfChanged(w, value);
    }
}

void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
    QWidget* w = pDX->PrepareCtrl(nIDC);
    CComboBox* combo = CWnd::FromHandleAs<CComboBox>(w);
    if (pDX->m_bSaveAndValidate) {
        value = WidgetText(w);
    } else {
        // Unlike DDX_CBString, this looks for the exact entry; -1 starts the search at the top.
        int i = combo->FindStringExact(-1, value);
        if (i < 0) SetTextIfChanged(w, value);
        else combo->SetCurSel(i);
    }
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
    CListBox* list = CWnd::FromHandleAs<CListBox>(pDX->PrepareCtrl(nIDC));
    if (pDX->m_bSaveAndValidate) index = list->GetCurSel();
    else list->SetCurSel(index);
}

// Reading with nothing selected empties the value. When loading, the result of SelectString is
// ignored, so a missing string does not fail the exchange.
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
    CListBox* list = CWnd::FromHandleAs<CListBox>(pDX->PrepareCtrl(nIDC));
    if (pDX->m_bSaveAndValidate) {
        int i = list->GetCurSel();
        if (i >= 0) list->GetText(i, value);
        else value.Empty();
    } else {
        list->SelectString(-1, value);
    }
}

void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
    CListBox* list = CWnd::FromHandleAs<CListBox>(pDX->PrepareCtrl(nIDC));
    if (pDX->m_bSaveAndValidate) {
        int i = list->GetCurSel();
        if (i >= 0) list->GetText(i, value);
        else value.Empty();
    } else {
        int i = list->FindStringExact(-1, value);
        // A string that is not in the list leaves the current selection alone.
        if (i >= 0) list->SetCurSel(i);
    }
}

void DDX_Slider(CDataExchange* pDX, int nIDC, int& value) {
    CSliderCtrl* slider = CWnd::FromHandleAs<CSliderCtrl>(pDX->PrepareCtrl(nIDC));
    if (pDX->m_bSaveAndValidate) value = slider->GetPos();
    else slider->SetPos(value);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // Binding is done once, in whichever direction the first exchange runs; later exchanges leave
    // at this point. The recorded last control then stays that of the previous DDX call.
    if (rControl.GetSafeHwnd()) return;
    QWidget* w = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(w)) {
        qWarning("data exchange: control %d is bound to another object already", nIDC);
        pDX->Fail();
    }
}

// Both bounds are allowed values. The variable already holds the new number when this check fails,
// since DDX_Text stored it before.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    if (value < minVal || value > maxVal)
        FailMinMax(pDX, FormatString("%d", minVal), FormatString("%d", maxVal), AFX_IDP_PARSE_INT_RANGE);
}

// Compared and printed unsigned, so that limits above INT_MAX work and appear correctly in the
// message.
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
    if (value < minVal || value > maxVal)
        FailMinMax(pDX, FormatString("%u", minVal), FormatString("%u", maxVal), AFX_IDP_PARSE_INT_RANGE);
}

void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) {
    if (value < minVal || value > maxVal)
        FailMinMax(pDX, FormatString("%ld", minVal), FormatString("%ld", maxVal), AFX_IDP_PARSE_INT_RANGE);
}

// The limits are formatted as DDX_Text formats the edit, so the message shows them the way the
// operator would see them there.
void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal) {
    if (value < minVal || value > maxVal)
        FailMinMax(pDX, FormatDdxDouble(minVal), FormatDdxDouble(maxVal), AFX_IDP_PARSE_REAL_RANGE);
}
