/*
 * Passes the id of the page left through Next from the sheet to the page that becomes active.
 */
#include "profiler/app/wizard_nav.h"

long long WizardLeaveNext(WizardSheetNav& sheet, const WizardPageNav& page, UINT templateId) {
    sheet.pending = 1;
    sheet.pendingPage = templateId;
    return page.next;
}

long long WizardLeaveBack(WizardSheetNav& sheet, const WizardPageNav& page) {
    // pendingPage keeps its old value, but WizardArrive reads it only while pending is set.
    sheet.pending = 0;
    return page.previous;
}

WizardButtons WizardArrive(const WizardSheetNav& sheet, WizardPageNav& page) {
    if (sheet.pending) page.previous = sheet.pendingPage;
    WizardButtons buttons;
    buttons.flags = page.buttons;
    // Tested after previous has been updated above.
    if (page.previous == -1) buttons.flags &= ~DWORD(WIZNAV_BACK);
    if (page.next == -1) {
        buttons.flags = (buttons.flags & ~DWORD(WIZNAV_NEXT)) | WIZNAV_FINISH;
        buttons.finish = true;
    }
    return buttons;
}
