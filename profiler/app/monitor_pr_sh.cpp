/*
 * Takes the user from choosing a document, through measuring the screen or editing primaries, to
 * finishing the profile. The pages work on one CMonitorProfDoc: the second passes its slot 1 to
 * the measurement or its slot 5 to the primaries editor and switches the document's mode on
 * success, and the third adapts to that mode and hands over table sizes and folder before the
 * finish. The first two return -1 from OnWizardNext to stay when their step fails.
 */
#include "profiler/app/monitor_pr_sh.h"

#include <memory>

#include "platform/base/paths.h"
#include "platform/ui/data_exchange.h"
#include "profiler/app/lab_cmyk_mft_export.h"
#include "profiler/app/measure_monitor.h"
#include "profiler/app/primaries_picture_dlg.h"
#include "profiler/app/profiler_context.h"
#include "profiler/app/profiler_settings.h"
#include "profiler/engine/data_docs.h"
#include "profiler/engine/log_color_space.h"
#include "profiler/engine/prof_docs.h"
#include "resources/huel7/monitor_wizard_ids.h"

namespace {

// The document's slot as its class; made anew when a stored document has none.
template <class Doc>
Doc& SlotDoc(CMonitorProfDoc& doc, int slot) {
    // The cast gives null for an empty slot and for a document of another class alike; in both
    // cases a new document takes the slot.
    if (auto* present = dynamic_cast<Doc*>(doc.GetSlot(slot))) return *present;
    auto created = std::make_unique<Doc>();
    created->OnNewDocument();
    // The reference is taken before the move, which leaves created empty.
    Doc& result = *created;
    doc.SetSlot(slot, std::move(created));
    return result;
}

}  // namespace

// CMonitorPrSh

CMonitorPrShPages::CMonitorPrShPages()
    : m_page1(IDD_MONITOR_PAGE1), m_page2(IDD_MONITOR_PAGE2), m_page3(IDD_MONITOR_PAGE3) {}

CMonitorPrSh::CMonitorPrSh(CMonitorProfDoc* document, CWnd* parent, const char* fileName, UINT startPage)
    : CDocPropSheet(document, parent, startPage) {
    const CString name = SplitPathNoExtName(fileName ? fileName : "");
    m_page1.m_choice = name.IsEmpty() ? 0 : 1;
    m_page1.m_name = name;
    m_page2.m_choice = 0;
    m_page3.SetNextPage(-1);
    AddPage(&m_page1);
    AddPage(&m_page2);
    AddPage(&m_page3);
}

// CPrPgMonitor1

LRESULT CPrPgMonitor1::OnWizardNext() {
    if (!TakeDocumentChoice()) return -1;
    return CPrPgDoc::OnWizardNext();
}

// CPrPgMonitor2

CMonitorProfDoc* CPrPgMonitor2::GetMonitorDoc() const { return dynamic_cast<CMonitorProfDoc*>(GetDocument()); }

BOOL CPrPgMonitor2::OnSetActive() {
    // Set before the base call, so that the base activates the page with this choice. For a
    // document not in measured mode the choice stays as it was.
    if (CMonitorProfDoc* doc = GetMonitorDoc(); doc && doc->GetState().measured) m_choice = 1;
    return CPrPgRadio::OnSetActive();
}

void CPrPgMonitor2::OnChoiceLoaded() {
    if (CWnd* text = GetDlgItem(IDC_MONITOR_MEASURE_TEXT)) text->ShowWindow(m_choice == 1 ? SW_SHOW : SW_HIDE);
}

BOOL CPrPgMonitor2::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    // For a control lParam is its window handle. A menu command has 0 there and, like BN_CLICKED,
    // 0 in the high word, so the notification code alone could not tell them apart.
    if (HIWORD(wParam) == BN_CLICKED && lParam != 0 && (id == IDC_WIZ_CHOICE || id == IDC_WIZ_CHOICE_OPEN)) {
        // Reads the clicked button into m_choice, then loads the controls from it again so that
        // the page follows the choice at once.
        UpdateData(TRUE);
        UpdateData(FALSE);
        return TRUE;
    }
    return CPrPgRadio::OnCommand(wParam, lParam);
}

bool CPrPgMonitor2::Measure(CMonitorProfDoc& doc) {
    if (MeasureMonitor(SlotDoc<CMonitorColorsDoc>(doc, 1), this)) {
        doc.SetMeasuredMode();
        return true;
    }
    return doc.GetState().measured != 0;
}

bool CPrPgMonitor2::EditPrimaries(CMonitorProfDoc& doc) {
    // A measured document starts from the colour space fitted to its measurement.
    doc.DeriveColorSpace();
    CLogColorSpaceDoc& space = SlotDoc<CLogColorSpaceDoc>(doc, 5);
    // Has to come before the next line, which dereferences the colour space.
    space.CreateDefault();
    if (EditMonitorPrimaries(*space.GetColorSpace(), this)) {
        space.SetModifiedFlag();
        doc.SetPrimariesMode();
        return true;
    }
    return doc.GetState().primaries != 0;
}

LRESULT CPrPgMonitor2::OnWizardNext() {
    if (!UpdateData(TRUE)) return -1;
    CMonitorProfDoc* doc = GetMonitorDoc();
    if (!doc) return -1;
    const bool ok = m_choice == 1 ? Measure(*doc) : EditPrimaries(*doc);
    if (!ok) return -1;
    return CPrPgRadio::OnWizardNext();
}

// CPrPgMonitor3

CMonitorProfDoc* CPrPgMonitor3::GetMonitorDoc() const { return dynamic_cast<CMonitorProfDoc*>(GetDocument()); }

void CPrPgMonitor3::DoDataExchange(CDataExchange* pDX) {
    CPrPgSave::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate)
        if (CWnd* exportButton = GetDlgItem(IDC_MONITOR_EXPORT)) exportButton->ShowWindow(SW_HIDE);
}

BOOL CPrPgMonitor3::OnSetActive() {
    // The base runs first, so nothing it does to the box can undo the hiding.
    const BOOL result = CPrPgSave::OnSetActive();
    CMonitorProfDoc* doc = GetMonitorDoc();
    if (doc && doc->GetState().primaries)
        if (CWnd* regenerate = GetDlgItem(IDC_WIZ_REGENERATE)) regenerate->ShowWindow(SW_HIDE);
    return result;
}

LRESULT CPrPgMonitor3::OnWizardNext() {
    CMonitorProfDoc* doc = GetMonitorDoc();
    CProfilerSettings* settings = AfxGetProfilerContext().settings;
    if (doc && settings) {
        // The six sizes are all unsigned, so a swapped pair would still compile; the order is from
        // CMYK, to CMYK, preview, gamut, scanner, monitor. Without settings the document keeps the
        // sizes and folder it has.
        doc->SetClutSizes(unsigned(settings->GetFromCmykSize()), unsigned(settings->GetToCmykSize()),
                          unsigned(settings->GetPreviewSize()), unsigned(settings->GetGamutSize()),
                          unsigned(settings->GetScannerSize()), unsigned(settings->GetMonitorSize()));
        doc->m_iccFolder = settings->GetMonitorFolder();
    }
    return CPrPgSave::OnWizardNext();
}

BOOL CPrPgMonitor3::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (lParam != 0 && LOWORD(wParam) == IDC_MONITOR_EXPORT && HIWORD(wParam) == BN_CLICKED) {
        OnExport();
        return TRUE;
    }
    return CPrPgSave::OnCommand(wParam, lParam);
}

void CPrPgMonitor3::OnExport() {
    CMonitorProfDoc* doc = GetMonitorDoc();
    // Without a document or a generated profile nothing happens.
    if (CIccProfileGen* profile = doc ? doc->GetProfile() : nullptr) ExportLabToRgbMftAs(*profile, this);
}
