// Dialog data exchange: DDX_ functions move values between members and controls in the direction
// of the exchange; DDV_ functions check them when saving. A failed check shows the framework's
// prompt, gives the focus to the failing control and ends the exchange (UpdateData gives FALSE);
// the member keeps the value that was read, as it is stored before it is checked. Numbers are
// read and written in the "C" locale.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/win_defs.h"

class CWnd;
class QWidget;

// Thrown by Fail and caught by UpdateData; it never leaves the framework.
struct CUserException {};

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    QWidget* PrepareCtrl(int nIDC);
    QWidget* PrepareEditCtrl(int nIDC);
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    int m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;
};

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
// An integer edit whose text is taken only when it reads as one whole number of the type; other text
// leaves value as it was, without a message.
void DDX_Text_NoMessage(CDataExchange* pDX, int nIDC, int& value);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// nIDC is the first button of the group; value is the index of the checked one, -1 for none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
// Loading selects the first entry that begins with value (ignoring case), else sets the edit text.
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
// Loading selects the entry equal to value (ignoring case), else sets the edit text.
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Slider(CDataExchange* pDX, int nIDC, int& value);
// Binds a control object to the dialog's control of that id, once.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal);

// The "C"-locale number forms of the exchange: "%d" and "%.15g".
bool ParseDdxInt(const CString& text, long long& value);
bool ParseDdxDouble(const CString& text, double& value);
CString FormatDdxDouble(double value);
