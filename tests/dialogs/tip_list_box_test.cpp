// The tip list box hands tooltip requests to its dialog and gives back the dialog's answer; other
// notifications stay its own.
#include "dialogs/tip_list_box.h"

#include <gtest/gtest.h>

#include "platform/ui/control_widgets.h"
#include "platform/ui/dialog.h"
#include "resources/qvui7/shell_dialog_ids.h"
#include "tests/support/program_bundle.h"

namespace {

TEST(TipListBox, TooltipRequestsGoToTheParent) {
    CString error;
    ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
    CDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_ITEM_CHOICE));
    const NMHDR* heard = nullptr;
    // 77 merely marks an answer as the dialog's own, since an unanswered notification gives 0. The
    // pointer is kept to show that the same structure arrives and not a copy.
    dialog.MapMessage(WM_NOTIFY, [&](WPARAM, LPARAM l) {
        heard = reinterpret_cast<const NMHDR*>(l);
        return LRESULT(77);
    });
    CTipListBox list;
    ASSERT_TRUE(list.SubclassDlgItem(IDC_ITEM_CHOICE_LIST, &dialog));
    NMHDR request;
    request.hwndFrom = list.GetSafeHwnd();
    request.idFrom = IDC_ITEM_CHOICE_LIST;
    request.code = TTN_NEEDTEXT;
    EXPECT_EQ(list.SendMessage(WM_NOTIFY, IDC_ITEM_CHOICE_LIST, LPARAM(&request)), 77);
    EXPECT_EQ(heard, &request);
    heard = nullptr;
    NMHDR other = request;
    // Only the code differs from the request above, so the code alone decides that this one stays
    // with the list and the dialog hears nothing.
    other.code = UINT(-2);
    EXPECT_EQ(list.SendMessage(WM_NOTIFY, IDC_ITEM_CHOICE_LIST, LPARAM(&other)), 0);
    EXPECT_EQ(heard, nullptr);
    // Detached before the dialog goes, so that the list object no longer holds a widget the dialog
    // destroys.
    list.Detach();
    dialog.DestroyWindow();

    // Without a parent nobody answers.
    CtlListBox alone(nullptr);
    CTipListBox orphan;
    ASSERT_TRUE(orphan.Attach(&alone));
    EXPECT_EQ(orphan.SendMessage(WM_NOTIFY, 0, LPARAM(&request)), 0);
    orphan.Detach();
}

}  // namespace
