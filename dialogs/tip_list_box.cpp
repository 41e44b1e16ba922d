/*
 * Forwards tip text requests unchanged to the parent and returns its answer, or 0 without a
 * parent; CListBox handles the rest.
 */
#include "dialogs/tip_list_box.h"

LRESULT CTipListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (message == WM_NOTIFY && header && header->code == TTN_NEEDTEXT) {
        CWnd* parent = GetParent();
        return parent ? parent->SendMessage(WM_NOTIFY, wParam, lParam) : 0;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}
