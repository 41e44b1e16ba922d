// Number fields and unit lists of the editing dialogs: a floating-point value exchanged with an edit
// control in a number of decimals, a window showing a number, and a combo box of the display units.
// Numbers use CMfxString's forms: a decimal point when shown, a point or a comma when read.
#pragma once

class CComboBox;
class CDataExchange;
class CUnitTable;
class CWnd;

// Saving: the text must be exactly one number, else message 61713 and the exchange fails with the focus
// on the control, the value unchanged. Loading: the value in `decimals` decimals.
void DDX_Number(CDataExchange* pDX, int nIDC, double& value, int decimals);
void SetWindowNumber(CWnd* wnd, double value, int decimals);
// The unit names in table order, with the unit at `index` selected.
void FillUnitCombo(CComboBox* combo, const CUnitTable& table, int index);
