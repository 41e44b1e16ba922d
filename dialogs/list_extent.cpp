/*
 * Measures each entry in the widget's own font and takes the widest plus two average characters as
 * the extent; a list box without a Qt list widget is left alone.
 */
#include "dialogs/list_extent.h"

#include "platform/ui/combo_box.h"

#include <QFontMetrics>
#include <QListWidget>

#include <algorithm>

void AutoSetHorizontalExtent(CListBox& list) {
    auto* widget = qobject_cast<QListWidget*>(list.GetSafeHwnd());
    if (!widget) return;
    const QFontMetrics metrics(widget->font());
    int widest = 0;
    for (int i = 0; i < widget->count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(widget->item(i)->text()));
    // A little room for the item's margins.
    list.SetHorizontalExtent(widest + 2 * metrics.averageCharWidth());
}
