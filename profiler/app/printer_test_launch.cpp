/*
 * Sends each printer test request through one replaceable function pointer, so a caller can
 * install another runner in place of the dialog and later put the returned previous one back.
 */
#include "profiler/app/printer_test_launch.h"

#include "platform/base/message_service.h"
#include "profiler/app/printer_test.h"
#include "resources/huel7/printer_wizard_ids.h"

namespace {

PrinterTestRunner g_runner = &RunPrinterTestDialog;

}  // namespace

PrinterTestRunner SetPrinterTestRunner(PrinterTestRunner runner) {
    PrinterTestRunner before = g_runner;
    g_runner = runner;
    return before;
}

int RunPrinterTest(CWnd* parent, const PrinterTestInputs& inputs) {
    if (g_runner) return g_runner(parent, inputs);
    AfxMessageBox(IDS_PRINTER_TEST_UNAVAILABLE, MB_OK | MB_ICONINFORMATION);
    return 0;
}
