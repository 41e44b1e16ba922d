/*
 * Turns keys, clicks and three private messages into one current choice, held in m_choice. Keys
 * move it through Step, StepFrom and Choose, clicks go through ChooseAndConfirm, and Confirm posts
 * the New command to the frame. The create message has to come before the show message, since it
 * attaches the buttons and makes the first choice.
 */
#include "profiler/app/start_wnd.h"

#include "profiler/app/main_frame.h"
#include "resources/huel7/main_frame_ids.h"

CStartWnd::CStartWnd(CMainFrame* frame) : m_frame(frame), m_controls(kTemplateId, this) {
    MapMessage(WM_START_CREATE_CONTROLS, [this](WPARAM w, LPARAM l) { return OnCreateControls(w, l); });
    MapMessage(WM_START_SHOW_CONTROLS, [this](WPARAM w, LPARAM l) { return OnShowControls(w, l); });
    MapMessage(WM_START_HIDE_CONTROLS, [this](WPARAM w, LPARAM l) { return OnHideControls(w, l); });
    const struct {
        UINT button, text;
        int kind;
    } commands[] = {
        {IDC_START_PRINTER, IDC_START_PRINTER_TEXT, IDC_START_PRINTER},
        {IDC_START_MONITOR, IDC_START_MONITOR_TEXT, IDC_START_MONITOR},
        {IDC_START_SCANNER, IDC_START_SCANNER_TEXT, IDC_START_SCANNER},
    };
    for (const auto& c : commands) {
        // The handlers run long after the local array is gone, so they capture a copy of the id,
        // not the reference c.
        const int kind = c.kind;
        MapCommand(c.button, 0, [this, kind] { ChooseAndConfirm(kind); });
        MapCommand(c.text, 0, [this, kind] { ChooseAndConfirm(kind); });
    }
}

CKindButton& CStartWnd::GetButton(int id) {
    switch (id) {
    case IDC_START_PRINTER: return m_printer;
    case IDC_START_MONITOR: return m_monitor;
    case IDC_START_SCANNER: return m_scanner;
    default: return m_picture;
    }
}

int CStartWnd::StepFrom(int current, int n) {
    static constexpr int kCycle[] = {IDC_START_PRINTER, IDC_START_MONITOR, IDC_START_SCANNER};
    // Adds the multiple of 3 that brings a negative n into 0..2, because % keeps the sign: -1
    // becomes 2 and -4 also 2, so one step back from the printer gives the scanner.
    if (n < 0) n += 3 * ((2 - n) / 3);
    int index = 0;
    while (index < 3 && kCycle[index] != current) ++index;
    // A current id outside the cycle, such as 0 before the first choice, counts as the printer.
    if (index == 3) index = 0;
    return kCycle[(index + n) % 3];
}

void CStartWnd::Choose(int id) {
    if (id == m_choice) return;
    // While m_choice is 0 there is nothing to switch off; GetButton(0) would return m_picture.
    if (m_choice) GetButton(m_choice).SetHighlight(FALSE);
    m_choice = id;
    GetButton(id).SetHighlight(TRUE);
    if (!m_frame) return;
    if (id == IDC_START_PRINTER) m_frame->ChoosePrinter();
    else if (id == IDC_START_MONITOR) m_frame->ChooseMonitor();
    else if (id == IDC_START_SCANNER) m_frame->ChooseScanner();
}

void CStartWnd::Step(int n) { Choose(StepFrom(m_choice, n)); }

// A click on the current choice makes Choose return early, yet still confirms.
void CStartWnd::ChooseAndConfirm(int id) {
    Choose(id);
    Confirm();
}

void CStartWnd::Confirm() {
    // Posted, not sent, so the key or click handler returns before the frame acts on it.
    if (m_frame) m_frame->PostMessage(WM_COMMAND, ID_FILE_NEW, 0);
}

void CStartWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    const int count = int(nRepCnt ? nRepCnt : 1);
    switch (nChar) {
    case VK_TAB: Step(m_shift ? -count : count); break;
    case VK_PRIOR:
    case VK_UP: Step(-count); break;
    case VK_NEXT:
    case VK_DOWN: Step(count); break;
    case VK_RETURN: Confirm(); break;
    case VK_SHIFT: m_shift = TRUE; break;
    default: break;
    }
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CStartWnd::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar == VK_SHIFT) m_shift = FALSE;
    CWnd::OnKeyUp(nChar, nRepCnt, nFlags);
}

LRESULT CStartWnd::OnCreateControls(WPARAM, LPARAM) {
    m_controls.Create(0, 0, this);
    m_printer.Attach(IDC_START_PRINTER, this);
    m_scanner.Attach(IDC_START_SCANNER, this);
    m_monitor.Attach(IDC_START_MONITOR, this);
    m_picture.Attach(IDC_START_PICTURE, this);
    // Comes after the Attach calls because it highlights a button; it also tells the frame the
    // first kind.
    Choose(IDC_START_PRINTER);
    return 0;
}

LRESULT CStartWnd::OnShowControls(WPARAM, LPARAM) {
    if (m_frame) m_frame->RecalcLayout(TRUE);
    m_controls.ShowControls(SW_SHOW);
    if (m_choice) GetButton(m_choice).SetHighlight(TRUE);
    return 0;
}

LRESULT CStartWnd::OnHideControls(WPARAM, LPARAM) {
    m_controls.ShowControls(SW_HIDE);
    return 0;
}
