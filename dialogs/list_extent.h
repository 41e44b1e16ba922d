// AutoSetHorizontalExtent: a list box's horizontal extent set to its widest entry, so that long
// entries can be scrolled into view.
#pragma once

class CListBox;

void AutoSetHorizontalExtent(CListBox& list);
