// RunPrinterTest: the printer profile test of the printer wizard's last page, over the document's
// generated profile and measured chart.
#pragma once

class COutputProfDoc;
class CWnd;
struct PrinterTestInputs;

// The test dialog's answer, or 0 when it cannot open: then a message says why (no profile generated
// or no B2A0 and gamt tables in it, a colour-to-device size outside 2..255, no whole measured chart).
int RunPrinterTest(CWnd* parent, COutputProfDoc& doc);
// The same over the wizard's prepared inputs; the printer wizard's default test runner.
int RunPrinterTestDialog(CWnd* parent, const PrinterTestInputs& inputs);
