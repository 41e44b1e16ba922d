/*
 * Fills the scan grid in slot 2 from a scanner or a file, using the grid description id of the
 * reference in slot 1. A scan runs asynchronously: OnScan asks the main TWAIN frame to acquire,
 * PreTranslateMessage feeds the TWAIN hook, and the picture returns as a message to OnTwainImage.
 * Both ways mark the target as scanned only after a successful import. m_acquiring tells whether
 * this page has a scan of its own to give up.
 */
#include "profiler/app/scanner_scan_page.h"

#include "platform/base/dib.h"
#include "platform/base/res_chain.h"
#include "platform/base/res_format.h"
#include "platform/measure/twain_frame.h"
#include "platform/ui/property_sheet.h"
#include "profiler/app/target_import.h"
#include "profiler/engine/data_docs.h"
#include "profiler/engine/prof_docs.h"
#include "resources/huel7/scanner_wizard_ids.h"

CPrPgScanner4::CPrPgScanner4(UINT nIDTemplate, UINT nIDCaption) : CPrPgDoc(nIDTemplate, nIDCaption) {
    OnMessage(WM_TWAIN_IMAGE, &CPrPgScanner4::OnTwainImage);
}

// Covers a page destroyed while its scan is still running.
CPrPgScanner4::~CPrPgScanner4() { GiveUpScan(); }

CScannerProfDoc* CPrPgScanner4::GetScannerDoc() const { return dynamic_cast<CScannerProfDoc*>(GetDocument()); }

CRgbColorGridDoc* CPrPgScanner4::GetScanDoc() const {
    CScannerProfDoc* doc = GetScannerDoc();
    return doc ? dynamic_cast<CRgbColorGridDoc*>(doc->GetSlot(2)) : nullptr;
}

// Gives 0 when there is no document or slot 1 holds no XYZ grid.
DWORD CPrPgScanner4::GetGridDescId() const {
    CScannerProfDoc* doc = GetScannerDoc();
    auto* reference = doc ? dynamic_cast<CXyzColorGridDoc*>(doc->GetSlot(1)) : nullptr;
    return reference ? reference->GetGridDescId() : 0;
}

BOOL CPrPgScanner4::OnSetActive() {
    const BOOL result = CPrPgDoc::OnSetActive();
    ShowTargetState();
    return result;
}

void CPrPgScanner4::ShowTargetState() {
    CScannerProfDoc* doc = GetScannerDoc();
    CRgbColorGridDoc* scan = GetScanDoc();
    CString text;
    if (!doc || !doc->GetState().target) text = LoadResString(IDS_SCANNER_TARGET_NONE);
    else if (scan && !scan->m_sourcePath.IsEmpty()) AfxFormatString1(text, IDS_SCANNER_TARGET_FILE, scan->m_sourcePath.c_str());
    else text = LoadResString(IDS_SCANNER_TARGET_SCANNED);
    SetDlgItemText(IDC_SCANNER_SCAN_STATE, text.c_str());
}

void CPrPgScanner4::GiveUpScan() {
    if (!m_acquiring) return;
    // Cleared before the frame is told, so a repeated call, such as the destructor's after
    // OnKillActive, does nothing.
    m_acquiring = 0;
    if (CMDITwainFrame* frame = AfxGetTwainFrame()) frame->ResignAcquire();
}

BOOL CPrPgScanner4::OnKillActive() {
    GiveUpScan();
    return CPrPgDoc::OnKillActive();
}

LRESULT CPrPgScanner4::OnWizardNext() {
    CScannerProfDoc* doc = GetScannerDoc();
    if (!doc || !doc->GetState().target) return -1;
    return CPrPgDoc::OnWizardNext();
}

BOOL CPrPgScanner4::PreTranslateMessage(MSG* pMsg) {
    // The TWAIN hook sees each message first; one it takes must not reach the normal dialog
    // handling as well.
    if (CMDITwainFrame* frame = AfxGetTwainFrame())
        if (frame->GetTwain().TwainMessageHook(pMsg)) return TRUE;
    return CPrPgDoc::PreTranslateMessage(pMsg);
}

BOOL CPrPgScanner4::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == IDC_SCANNER_SCAN) {
            OnScan();
            return TRUE;
        }
        if (LOWORD(wParam) == IDC_SCANNER_SCAN_FILE) {
            OnScanFile();
            return TRUE;
        }
    }
    return CPrPgDoc::OnCommand(wParam, lParam);
}

void CPrPgScanner4::OnScan() {
    CMDITwainFrame* frame = AfxGetTwainFrame();
    // The frame runs one acquisition at a time, and the running one may belong to another window.
    if (!frame || frame->IsAcquiring()) return;
    // A refused request leaves the flag at 0, so there is nothing to resign later.
    if (frame->Acquire(this)) m_acquiring = 1;
}

void CPrPgScanner4::OnScanFile() {
    CScannerProfDoc* doc = GetScannerDoc();
    CRgbColorGridDoc* scan = GetScanDoc();
    if (!doc || !scan) return;
    // A failed import returns before the document is marked, so its target state and the text
    // shown stay as they were.
    if (!ImportScannedFile(*scan, GetGridDescId(), this)) return;
    doc->SetTargetScanned();
    ShowTargetState();
}

LRESULT CPrPgScanner4::OnTwainImage(WPARAM, LPARAM lParam) {
    // The acquisition has ended with this picture.
    m_acquiring = 0;
    CMDITwainFrame* frame = AfxGetTwainFrame();
    auto* image = reinterpret_cast<CPackedDib*>(lParam);
    // The count is raised while the picture is being read and lowered again just before it is
    // freed. The same frame pointer serves both steps, which keeps them paired.
    if (image && frame) ++frame->m_imageCount;
    m_image = image;
    CScannerProfDoc* doc = GetScannerDoc();
    CRgbColorGridDoc* scan = GetScanDoc();
    if (m_image && doc && scan && ImportScannedDib(*m_image, *scan, GetGridDescId(), this)) {
        doc->SetTargetScanned();
        ShowTargetState();
        // Posted rather than sent, so the picture below is released before the wizard changes the
        // page.
        if (CPropertySheet* sheet = GetSheet()) sheet->PostMessage(PSM_PRESSBUTTON, PSBTN_NEXT);
    }
    // Runs whether or not the import succeeded, since this handler has to release the picture:
    // through the frame when there is one, otherwise by deleting it here.
    if (m_image) {
        if (frame) {
            --frame->m_imageCount;
            frame->FreeDib(m_image);
        } else {
            delete m_image;
        }
        m_image = nullptr;
    }
    return 0;
}
