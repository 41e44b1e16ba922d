/*
 * Switches the property sheet to wizard mode during construction.
 */
#include "profiler/app/doc_prop_sheet.h"

CDocPropSheet::CDocPropSheet(CDescDoc* document, CWnd* parent, UINT startPage)
    : CPropertySheet("", parent, startPage), m_document(document) {
    SetWizardMode();
}
