// CPrPgScanner4: the scan page of the scanner wizard. The target is scanned with the scanner of the
// main frame (command IDC_SCANNER_SCAN, the picture arriving as WM_TWAIN_IMAGE, after which the
// wizard moves on by itself) or read from a scanned file (IDC_SCANNER_SCAN_FILE). Next is refused
// until the document has a scanned target; leaving the page gives a running scan up.
#pragma once

#include "profiler/app/pr_pg_doc.h"

class CPackedDib;
class CRgbColorGridDoc;
class CScannerProfDoc;

// The sheet's answer to a posted button press (wParam the PSBTN_ button).
enum : UINT { PSM_PRESSBUTTON = 0x0400 + 113 };

class CPrPgScanner4 : public CPrPgDoc {
public:
    explicit CPrPgScanner4(UINT nIDTemplate, UINT nIDCaption = 0);
    ~CPrPgScanner4() override;

    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void OnScan();
    void OnScanFile();
    // lParam: the picture (a CPackedDib* of the main frame). 0.
    LRESULT OnTwainImage(WPARAM wParam, LPARAM lParam);

    CScannerProfDoc* GetScannerDoc() const;
    bool IsAcquiring() const { return m_acquiring != 0; }

    // The picture being read (the main frame's; null when none) and whether a scan was started here.
    CPackedDib* m_image = nullptr;
    int m_acquiring = 0;

private:
    CRgbColorGridDoc* GetScanDoc() const;
    DWORD GetGridDescId() const;
    void GiveUpScan();
    void ShowTargetState();
};
