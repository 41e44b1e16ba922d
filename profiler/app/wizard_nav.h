// The navigation of the profiler's wizards, without windows: the sheet remembers the page that was
// left through Next; a page reached through Next learns it as its previous page, a page reached
// through Back keeps the one it learned. The buttons follow the page's mask; a page without a next
// page offers Finish in place of Next.
#pragma once

#include "platform/base/win_types.h"

enum : DWORD { WIZNAV_BACK = 1, WIZNAV_NEXT = 2, WIZNAV_FINISH = 4 };

struct WizardSheetNav {
    int pending = 0;             // 1 while a page is left through Next, 0 after Back
    long long pendingPage = -1;  // template id of the page left through Next
};

struct WizardPageNav {
    long long next = 0;       // template id of the next page; 0 the next in order; -1 none (last page)
    long long previous = -1;  // template id of the page before; -1 none
    DWORD buttons = WIZNAV_BACK | WIZNAV_NEXT;
};

struct WizardButtons {
    DWORD flags = 0;
    bool finish = false;  // the Finish button (with its text) replaces Next
};

// Next: the sheet notes this page; the page to go to.
long long WizardLeaveNext(WizardSheetNav& sheet, const WizardPageNav& page, UINT templateId);
// Back: the page to go to.
long long WizardLeaveBack(WizardSheetNav& sheet, const WizardPageNav& page);
// The page becomes active: it learns its previous page when reached through Next; the buttons.
WizardButtons WizardArrive(const WizardSheetNav& sheet, WizardPageNav& page);
