// CTipListBox: a list box that passes tooltip text requests on to its parent, so that the dialog
// supplies the texts of the list's tooltips.
#pragma once

#include "platform/ui/combo_box.h"

constexpr UINT TTN_NEEDTEXT = UINT(-520);

class CTipListBox : public CListBox {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
