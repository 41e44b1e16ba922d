/*
 * Builds the six-page scanner wizard and the steps by which its pages prepare one scanner
 * document. The first page makes sure that slots 1 and 2 hold the reference and scan grids on
 * which the later pages work. The second page either goes on to the measurement or edits the
 * primaries in the colour space of slot 5. The last page hands the current profiler settings to
 * the document just before the finish.
 */
#include "profiler/app/scanner_pr_sh.h"

#include <memory>

#include "platform/base/paths.h"
#include "profiler/app/primaries_picture_dlg.h"
#include "profiler/app/profiler_context.h"
#include "profiler/app/profiler_settings.h"
#include "profiler/engine/data_docs.h"
#include "profiler/engine/log_color_space.h"
#include "profiler/engine/prof_docs.h"
#include "resources/huel7/scanner_wizard_ids.h"

// CScannerPrSh

CScannerPrShPages::CScannerPrShPages()
    : m_scanner2Next{IDD_SCANNER_XYZ_GRID1, IDD_SCANNER_PAGE5},
      m_xyzGridNext{IDD_XYZ_GRID2, IDD_SCANNER_PAGE4, IDD_XYZ_GRID2},
      m_page1(IDD_SCANNER_PAGE1),
      m_page2(IDD_SCANNER_PAGE2),
      m_page3(IDD_SCANNER_XYZ_GRID1),
      m_page4(IDD_XYZ_GRID2),
      m_page5(IDD_SCANNER_PAGE4),
      m_page6(IDD_SCANNER_PAGE5) {}

CScannerPrSh::CScannerPrSh(CScannerProfDoc* document, CWnd* parent, const char* fileName, UINT startPage)
    : CDocPropSheet(document, parent, startPage) {
    const CString name = SplitPathNoExtName(fileName ? fileName : "");
    // A null or empty file name leaves choice 0; a path whose stem is "scan" gives choice 1 with
    // the name "scan".
    m_page1.m_choice = name.IsEmpty() ? 0 : 1;
    m_page1.m_name = name;
    m_page2.m_choice = 0;
    // The page gets the sheet's own table, which lives in the first base class and so is built
    // before the sheet and destroyed after it. Choice 0 leads to IDD_SCANNER_XYZ_GRID1, choice 1
    // to IDD_SCANNER_PAGE5.
    m_page2.m_nextTable = m_scanner2Next;
    m_page2.m_nextTableSize = 2;
    m_page3.m_choice = 1;
    m_page3.m_nextTable = m_xyzGridNext;
    m_page3.m_nextTableSize = 3;
    m_page4.m_choice = 0;
    m_page6.SetNextPage(-1);
    AddPage(&m_page1);
    AddPage(&m_page2);
    AddPage(&m_page3);
    AddPage(&m_page4);
    AddPage(&m_page5);
    AddPage(&m_page6);
    OnMessage(PSM_PRESSBUTTON, &CScannerPrSh::OnPressButton);
}

// Lets a page move the wizard by a posted message, once its own handler has returned.
LRESULT CScannerPrSh::OnPressButton(WPARAM button, LPARAM) {
    PressButton(int(button));
    return 0;
}

// CPrPgScanner1

LRESULT CPrPgScanner1::OnWizardNext() {
    if (!TakeDocumentChoice()) return -1;
    // Fetched only after the choice was taken, so that it is the new or chosen document.
    auto* document = dynamic_cast<CSlotDoc*>(GetDocument());
    if (!document) return -1;
    CXyzColorGridDoc* grid = EnsureXyzGridSlot(*document, 1);
    // Only an empty slot gets a new grid, so a stored document keeps its scan. The scan page can
    // import nothing without a grid here.
    if (!document->GetSlot(2)) document->SetSlot(2, std::make_unique<CRgbColorGridDoc>());
    if (CPropertySheet* sheet = GetSheet()) BindXyzGridPages(*sheet, grid);
    return CPrPgDoc::OnWizardNext();
}

// CPrPgScanner2

CScannerProfDoc* CPrPgScanner2::GetScannerDoc() const { return dynamic_cast<CScannerProfDoc*>(GetDocument()); }

BOOL CPrPgScanner2::OnSetActive() {
    CScannerProfDoc* doc = GetScannerDoc();
    // A document already in primaries mode preselects that choice; otherwise the choice stands as
    // it was.
    if (doc && doc->GetState().primaries) m_choice = 1;
    return CPrPgRadio::OnSetActive();
}

LRESULT CPrPgScanner2::OnWizardNext() {
    if (!UpdateData(TRUE)) return -1;
    CScannerProfDoc* doc = GetScannerDoc();
    if (!doc) return -1;
    if (m_choice == 1) {
        doc->DeriveColorSpace();
        auto* space = dynamic_cast<CLogColorSpaceDoc*>(doc->GetSlot(5));
        if (!space) {
            doc->SetSlot(5, std::make_unique<CLogColorSpaceDoc>());
            // SetSlot took over the ownership, so the pointer is fetched again from the slot.
            space = static_cast<CLogColorSpaceDoc*>(doc->GetSlot(5));
        }
        if (!space->GetColorSpace()) space->CreateDefault();
        CLogColorSpace* colorSpace = space->GetColorSpace();
        if (!colorSpace) return -1;
        if (EditScannerPrimaries(*colorSpace, this)) doc->SetPrimariesMode();
        else if (!doc->GetState().primaries) return -1;
    }
    return CPrPgRadio::OnWizardNext();
}

// CPrPgScanner5

BOOL CPrPgScanner5::OnSetActive() {
    const BOOL result = CPrPgSave::OnSetActive();
    auto* doc = dynamic_cast<CScannerProfDoc*>(GetDocument());
    if (doc && doc->GetState().primaries)
        if (CWnd* regenerate = GetDlgItem(IDC_WIZ_REGENERATE)) regenerate->ShowWindow(SW_HIDE);
    return result;
}

LRESULT CPrPgScanner5::OnWizardNext() {
    auto* doc = dynamic_cast<CScannerProfDoc*>(GetDocument());
    CProfilerSettings* settings = AfxGetProfilerContext().settings;
    if (doc && settings) {
        // The sizes go in before the base class finishes the wizard. They are all plain unsigned
        // values, so a swapped pair would still compile: preview comes before gamut here, the
        // reverse of their order in CProfilerSettings.
        doc->SetClutSizes(unsigned(settings->GetFromCmykSize()), unsigned(settings->GetToCmykSize()),
                          unsigned(settings->GetPreviewSize()), unsigned(settings->GetGamutSize()),
                          unsigned(settings->GetScannerSize()), unsigned(settings->GetMonitorSize()));
        doc->m_iccFolder = settings->GetInputRgbFolder();
    }
    return CPrPgSave::OnWizardNext();
}
