// The dialog template builder: turns the items of a dialog template into Qt widgets at their
// dialog-unit positions, each carrying its control id and style, wired to send its notifications
// to the parent window. Every dialog, page and child-control group of the programs is built here.
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/res_dialog_template.h"

#include <QFont>

#include <functional>
#include <vector>

class QWidget;

struct CBuildOptions {
    CSize baseUnits{8, 16};        // pixels per 4 horizontal and 8 vertical dialog units
    CPoint offset;                 // added to every control's position, in pixels
    const QFont* font = nullptr;   // given to every control when set
    bool predefinedOnly = false;   // only the atoms 0x80-0x85; anything else gives no control
    bool showAll = false;          // show every control, whatever its WS_VISIBLE bit says
};

// Dialog units to pixels: x * base.cx / 4, y * base.cy / 8, rounded down (also below zero).
CRect DialogToPixels(const CRect& dialogUnits, CSize baseUnits);

// One entry per item, in template order, null where no control was made. With predefinedOnly
// every other class gives a null entry; otherwise an unknown class makes the build fail (false,
// with the class named in error) and nothing is left behind.
bool BuildDialogControls(const CDlgTemplate& dialog, QWidget* parent, const CBuildOptions& options,
                         std::vector<QWidget*>& controls, CString* error = nullptr);

// Custom control classes, found by name without regard to case.
using ControlFactory = std::function<QWidget*(const CDlgItemTemplate& item, QWidget* parent)>;
void RegisterControlClass(const CString& className, ControlFactory factory);
void UnregisterControlClass(const CString& className);

// The font a template names (DS_SETFONT), for the screen.
QFont TemplateFont(const CDlgTemplate& dialog);
