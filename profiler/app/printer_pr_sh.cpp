/*
 * Leads the user through the printer profile wizard and moves the results into the printer
 * document. The first page settles the document and binds its measured grid, held in slot 1, to
 * the measurement pages. The last page marks the document as measured, copies the table settings
 * into it on finish and makes sure that the media record exists before the name is accepted. Its
 * buttons change the rendering intent, run the test on the generated profile or export a table
 * from it. The pages share the document, which each handler fetches again and checks for its type.
 */
#include "profiler/app/printer_pr_sh.h"

#include <memory>

#include "platform/base/log_trace.h"
#include "platform/base/message_service.h"
#include "platform/base/paths.h"
#include "platform/base/res_format.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/color/func_8_tab3_mft.h"
#include "platform/color/icc_profile.h"
#include "platform/media/media_store.h"
#include "platform/ui/data_exchange.h"
#include "profiler/app/intent_dlg.h"
#include "profiler/app/lab_cmyk_mft_export.h"
#include "profiler/app/printer_test_launch.h"
#include "profiler/app/profiler_context.h"
#include "profiler/app/profiler_settings.h"
#include "profiler/app/save_name.h"
#include "profiler/app/tag_mft_func.h"
#include "profiler/engine/data_docs.h"
#include "profiler/engine/icc_profile_gen.h"
#include "profiler/engine/prof_docs.h"
#include "profiler/engine/prof_user_parms.h"
#include "resources/huel7/printer_wizard_ids.h"

// CPrinterPrSh

CPrinterPrShPages::CPrinterPrShPages()
    : m_xyzGridNext{IDD_XYZ_GRID2, IDD_PRINTER_PAGE4, IDD_XYZ_GRID2},
      m_page1(IDD_PRINTER_PAGE1),
      m_page2(IDD_XYZ_GRID1),
      m_page3(IDD_XYZ_GRID2),
      m_page4(IDD_PRINTER_PAGE4) {}

// The name alone decides the first page's choice: a path such as "x/Matte.icc" gives "Matte" and
// choice 1, the stored document, while null or an empty string gives choice 0, a new one.
CPrinterPrSh::CPrinterPrSh(COutputProfDoc* document, CWnd* parent, const char* fileName, UINT startPage)
    : CDocPropSheet(document, parent, startPage) {
    const CString name = SplitPathNoExtName(fileName ? fileName : "");
    m_page1.m_choice = name.IsEmpty() ? 0 : 1;
    m_page1.m_name = name;
    m_page2.m_choice = 0;
    m_page3.m_choice = 0;
    // The measurement page looks up its next page by choice: 0 and 2 lead to IDD_XYZ_GRID2, and 1
    // goes straight to IDD_PRINTER_PAGE4. The table is a member of the pages base, so it lives as
    // long as the page that points to it. The size must match its three entries.
    m_page2.m_nextTable = m_xyzGridNext;
    m_page2.m_nextTableSize = 3;
    m_page4.SetNextPage(-1);
    AddPage(&m_page1);
    AddPage(&m_page2);
    AddPage(&m_page3);
    AddPage(&m_page4);
}

// CPrPgPrinter1

LRESULT CPrPgPrinter1::OnWizardNext() {
    // The choice is taken before the document is fetched, because it may put another document in
    // place. Returning -1 keeps the wizard on this page.
    if (!TakeDocumentChoice()) return -1;
    auto* document = dynamic_cast<CSlotDoc*>(GetDocument());
    if (!document) return -1;
    // The slot is filled before the pages are bound, so the measurement pages work on the grid of
    // the document just chosen.
    CXyzColorGridDoc* grid = EnsureXyzGridSlot(*document, 1);
    if (CPropertySheet* sheet = GetSheet()) BindXyzGridPages(*sheet, grid);
    return CPrPgDoc::OnWizardNext();
}

// CPrPgPrinter4

namespace {

// Null both for a missing document and for a slot 1 that is empty or holds another type, so
// callers need a single test.
CXyzColorGridDoc* GridDocOf(COutputProfDoc* doc) {
    return doc ? dynamic_cast<CXyzColorGridDoc*>(doc->GetSlot(1)) : nullptr;
}

void ReportMissingRecord(const CString& name, CWnd* owner) {
    CMessageRequest request;
    AfxFormatString1(request.text, IDS_MEDIA_RECORD_MISSING, name);
    request.stringId = IDS_MEDIA_RECORD_MISSING;
    request.type = MB_OK | MB_ICONEXCLAMATION;
    request.owner = owner;
    ShowMessage(request);
}

}  // namespace

COutputProfDoc* CPrPgPrinter4::GetOutputDoc() const { return dynamic_cast<COutputProfDoc*>(GetDocument()); }

void CPrPgPrinter4::DoDataExchange(CDataExchange* pDX) {
    CPrPgSave::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate)
        if (CWnd* exportButton = GetDlgItem(IDC_PRINTER_EXPORT)) exportButton->ShowWindow(SW_HIDE);
}

BOOL CPrPgPrinter4::OnSetActive() {
    COutputProfDoc* doc = GetOutputDoc();
    CXyzColorGridDoc* grid = GridDocOf(doc);
    // A grid changed on the earlier pages counts as a measurement. This comes before the base
    // activates the page, so the page starts from the updated document. A grid that was found
    // implies that doc is not null.
    if (grid && grid->IsModified()) doc->SetGridMeasured();
    return CPrPgSave::OnSetActive();
}

LRESULT CPrPgPrinter4::OnWizardNext() {
    COutputProfDoc* doc = GetOutputDoc();
    CProfilerSettings* settings = AfxGetProfilerContext().settings;
    // The settings go into the document before the base handles the finish, so that it works with
    // the current sizes, black percentage and folders. Without settings the document keeps the
    // values it has.
    if (doc && settings) {
        doc->SetClutSizes(unsigned(settings->GetFromCmykSize()), unsigned(settings->GetToCmykSize()),
                          unsigned(settings->GetPreviewSize()), unsigned(settings->GetGamutSize()),
                          unsigned(settings->GetScannerSize()), unsigned(settings->GetMonitorSize()));
        doc->SetBlackPercent(WORD(settings->GetBlackPercent()));
        doc->m_crdFolder = settings->GetPsRenderFolder();
        doc->m_iccFolder = settings->GetPrinterFolder();
    }
    return CPrPgSave::OnWizardNext();
}

// Returns 0 to refuse the finish. The media record is settled on a local copy, and the document is
// touched after the record has been found, so a refusal here leaves the document's record
// unchanged.
int CPrPgPrinter4::CheckSaveName() {
    COutputProfDoc* doc = GetOutputDoc();
    if (!doc) return 0;
    CString profileName = m_name;
    profileName.Trim();
    // The base reports a name it refuses before any record is made after it.
    if (!IsUsableSaveName(profileName)) return CPrPgOpen::CheckSaveName();

    CProfilerSettings* settings = AfxGetProfilerContext().settings;
    CIniFile* store = nullptr;
    // The user's settings are preferred, with the ini file as the fallback; without settings the
    // store stays null.
    if (settings) store = settings->GetUserSettings() ? settings->GetUserSettings() : settings->GetIniFile();
    CString record = doc->m_mediaRecord;
    InitializeDescRecord(store, record, profileName);
    if (!GetDescRecord(record, nullptr)) {
        ReportMissingRecord(record, this);
        return 0;
    }
    // An unchanged record is not set again, so the document sees no needless change.
    if (record != doc->m_mediaRecord) doc->SetMediaRecord(record);
    return CPrPgOpen::CheckSaveName();
}

BOOL CPrPgPrinter4::OnCommand(WPARAM wParam, LPARAM lParam) {
    // A non-zero lParam means that the command comes from a control; menu and accelerator commands
    // go straight to the base.
    if (lParam != 0) {
        const UINT code = HIWORD(wParam);
        const UINT id = LOWORD(wParam);
        if (id == IDC_PRINTER_INTENT && code == BN_CLICKED) {
            OnIntent();
            return TRUE;
        }
        if (id == IDC_PRINTER_TEST) {
            // Only a double-click opens the test.
            if (code == BN_DOUBLECLICKED) OnTest();
            // The button's other notifications, a single click included, are swallowed here and do
            // not reach the base.
            return TRUE;
        }
        if (id == IDC_PRINTER_EXPORT && code == BN_CLICKED) {
            OnExport();
            return TRUE;
        }
    }
    return CPrPgSave::OnCommand(wParam, lParam);
}

void CPrPgPrinter4::OnIntent() {
    COutputProfDoc* doc = GetOutputDoc();
    // The intent is kept in the user parameters in slot 4; without them the button does nothing.
    auto* parms = doc ? dynamic_cast<CProfUserParms*>(doc->GetSlot(4)) : nullptr;
    if (!parms) return;
    CIntentDlg dialog(this);
    dialog.m_intent = IntentButton(parms->m_renderingIntent);
    if (dialog.DoModal() != IDOK) return;
    const long intent = IntentOfButton(dialog.m_intent);
    // A negative result means that the button stands for no intent. Choosing the present intent
    // again also ends here, so the document is not marked as changed for nothing.
    if (intent < 0 || DWORD(intent) == parms->m_renderingIntent) return;
    parms->m_renderingIntent = DWORD(intent);
    doc->SetChanged();
}

// Each step tolerates a missing document or profile and leaves null pointers or zero sizes behind,
// so one test further down covers all the failures with one message.
void CPrPgPrinter4::OnTest() {
    MfxLogTrace("Test %s\n", m_name.c_str());
    COutputProfDoc* doc = GetOutputDoc();
    CIccProfileGen* profile = doc ? doc->GetProfile() : nullptr;
    std::unique_ptr<CFunc_8Tab3Mft> toDevice, gamut;
    if (profile) {
        toDevice = CreateTagMftFunc(*profile, IccSignature("B2A0"));
        gamut = CreateTagMftFunc(*profile, IccSignature("gamt"));
    }
    unsigned fromCmyk = 0, toCmyk = 0, preview = 0, gamutSize = 0, scanner = 0, monitor = 0;
    if (doc) doc->GetClutSizes(&fromCmyk, &toCmyk, &preview, &gamutSize, &scanner, &monitor);
    CColArrGrid* grid = doc ? doc->GetXyzGrid() : nullptr;
    // The test needs both tables of a generated profile and a table of at least two points per axis.
    if (!toDevice || !gamut || toCmyk < 2 || !grid) {
        AfxMessageBox(IDS_PRINTER_TEST_NO_PROFILE, MB_OK | MB_ICONINFORMATION);
        return;
    }
    toDevice->Prepare();
    gamut->Prepare();
    // The inputs carry plain pointers. The two functions belong to this method, so they live until
    // RunPrinterTest returns.
    PrinterTestInputs inputs;
    inputs.grid = grid;
    // The test above has ruled out a null doc, since a grid comes from the document. The
    // parameters may still be null here.
    inputs.userParms = dynamic_cast<CProfUserParms*>(doc->GetSlot(4));
    inputs.gridSize = toCmyk;
    inputs.toDevice = toDevice.get();
    inputs.gamut = gamut.get();
    inputs.blackPercent = doc->GetBlackPercent();
    RunPrinterTest(this, inputs);
}

void CPrPgPrinter4::OnExport() {
    COutputProfDoc* doc = GetOutputDoc();
    if (CIccProfileGen* profile = doc ? doc->GetProfile() : nullptr) ExportLabToCmykMftAs(*profile, this);
}
