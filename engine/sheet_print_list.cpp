/*
 * Passes the rendering and printing of a sheet list on to the registered print run, and failures
 * to the abort callback.
 */
#include "engine/sheet_print_list.h"

namespace {

// Not owned: SetPrintRun just stores the pointer, so the run must stay alive while registered.
ISheetPrintRun* g_printRun = nullptr;

}  // namespace

int CSheetPrintList::RenderSheetImages(CProgress* progress, int startRow) {
    return g_printRun ? g_printRun->RenderSheetImages(*this, progress, startRow) : 0;
}

int CSheetPrintList::PrintSheetCopies(ISheetDevice& device, CProgress* progress, int startRow, int copies) {
    return g_printRun ? g_printRun->PrintSheetCopies(*this, device, progress, startRow, copies) : 0;
}

int CSheetPrintList::CallAbort(int code, const CString& imageName) const {
    return m_abortCallback ? m_abortCallback(code, imageName) : 0;
}

void CSheetPrintList::SetPrintRun(ISheetPrintRun* run) { g_printRun = run; }

ISheetPrintRun* CSheetPrintList::GetPrintRun() { return g_printRun; }
