/*
 * Turns the items of a parsed dialog template into Qt widgets. For each item BuildDialogControls
 * asks FactoryFor for a maker, found by atom, by built-in class name or in the map of registered
 * classes. The maker creates the widget and applies the style bits of its class; the builder then
 * sets what all controls share: id, style, place, enabled state and visibility. Makers also
 * connect Qt signals to NotifyParent and ScrollParent, which is how user actions become
 * notifications. The map is shared by all dialogs, so a custom class must be registered before a
 * template using it is built.
 */
#include "platform/ui/dialog_builder.h"

#include "platform/ui/control_widgets.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/resource_images.h"
#include "platform/ui/win_defs.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QTreeWidget>

#include <map>

namespace {

// Ignores ASCII case, so "MyClass" and "MYCLASS" are the same key.
struct NoCase {
    bool operator()(const CString& a, const CString& b) const { return CompareNoCaseAscii(a.str(), b.str()) < 0; }
};

// The map is created on first use, so a registration made during static initialisation already
// finds it.
std::map<CString, ControlFactory, NoCase>& CustomClasses() {
    static std::map<CString, ControlFactory, NoCase> classes;
    return classes;
}

// Rounds towards minus infinity, where plain division rounds towards zero: for -5 / 4, q starts at
// -1 with a remainder, the signs differ, and the result is -2. Coordinates left of or above the
// origin thus round the same way as the others.
int FloorDiv(long long a, int b) {
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return int(q);
}

// A title given as a number names a resource, not a text, so it yields an empty string.
QString TitleText(const CDlgItemTemplate& item) {
    return item.title.IsName() ? ToQString(item.title.Name()) : QString();
}

// Without WS_TABSTOP a control still takes the focus by a click; only Tab passes it by.
Qt::FocusPolicy FocusFor(uint32_t style) { return (style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus; }

QWidget* MakeButton(const CDlgItemTemplate& item, QWidget* parent) {
    uint32_t kind = item.style & BS_TYPEMASK;
    QAbstractButton* button = nullptr;
    switch (kind) {
    // A group box is only a frame with a caption: it returns early and gets neither focus nor a
    // click notification.
    case BS_GROUPBOX: {
        auto* box = new QGroupBox(TitleText(item), parent);
        box->setFocusPolicy(Qt::NoFocus);
        return box;
    }
    case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_3STATE: case BS_AUTO3STATE:
        button = new CtlCheckBox(item.style, parent);
        break;
    case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON:
        button = new CtlRadioButton(item.style, parent);
        break;
    default: {
        auto* push = new CtlPushButton(parent);
        // Qt's auto-default can move the default mark to the focused button, and CDialog::GetDefID
        // reads that mark to find what Enter runs.
        push->setAutoDefault(false);
        push->setDefault(kind == BS_DEFPUSHBUTTON);
        if (item.style & BS_FLAT) push->setFlat(true);
        button = push;
        break;
    }
    }
    button->setText(TitleText(item));
    // Mirrors the layout, which puts the box or circle to the right of its text.
    if (item.style & BS_LEFTTEXT) button->setLayoutDirection(Qt::RightToLeft);
    button->setFocusPolicy(FocusFor(item.style));
    // The clicked signal comes from the user or from click(), not from setChecked, so setting a
    // state from code sends no BN_CLICKED.
    QObject::connect(button, &QAbstractButton::clicked, button, [button] { NotifyParent(button, BN_CLICKED); });
    return button;
}

QWidget* MakeEdit(const CDlgItemTemplate& item, QWidget* parent) {
    bool framed = (item.style & WS_BORDER) || (item.exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
    QWidget* w;
    if (item.style & ES_MULTILINE) {
        auto* m = new CtlMultiEdit(item.style, parent);
        m->setReadOnly(item.style & ES_READONLY);
        m->setVerticalScrollBarPolicy((item.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        m->setHorizontalScrollBarPolicy((item.style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        // Lines wrap only when the style asks for no sideways scrolling at all, neither by a bar
        // nor automatically.
        bool wrap = !(item.style & (uint32_t(WS_HSCROLL) | ES_AUTOHSCROLL));
        m->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        if (!framed) m->setFrameShape(QFrame::NoFrame);
        m->SetWinText(TitleText(item));
        w = m;
    } else {
        auto* e = new CtlLineEdit(parent);
        e->setText(TitleText(item));
        e->setReadOnly(item.style & ES_READONLY);
        if (item.style & ES_PASSWORD) e->setEchoMode(QLineEdit::Password);
        if (item.style & ES_CENTER) e->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        else if (item.style & ES_RIGHT) e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The pattern also accepts an empty text, so the field can be cleared. The validator
        // belongs to the edit and goes with it.
        if (item.style & ES_NUMBER)
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
        e->setFrame(framed);
        // Connected after the title is set, so the initial text sends no EN_CHANGE. Later changes
        // notify whether typed or set by code, since textChanged covers both.
        QObject::connect(e, &QLineEdit::textChanged, e, [e] { NotifyParent(e, EN_CHANGE); });
        w = e;
    }
    w->setFocusPolicy(FocusFor(item.style));
    return w;
}

QWidget* MakeStatic(const CDlgItemTemplate& item, QWidget* parent) {
    uint32_t kind = item.style & SS_TYPEMASK;
    switch (kind) {
    case SS_BLACKRECT: case SS_GRAYRECT: case SS_WHITERECT:
    case SS_BLACKFRAME: case SS_GRAYFRAME: case SS_WHITEFRAME:
    case SS_ETCHEDHORZ: case SS_ETCHEDVERT: case SS_ETCHEDFRAME: {
        auto* f = new QFrame(parent);
        // The order of the tests matters: the etched kinds have higher values than SS_BLACKFRAME
        // and must be taken out first, so that the >= test catches just the three plain frames.
        // The rectangles lie below it and reach the filled branch.
        if (kind == SS_ETCHEDHORZ) f->setFrameStyle(QFrame::HLine | QFrame::Sunken);
        else if (kind == SS_ETCHEDVERT) f->setFrameStyle(QFrame::VLine | QFrame::Sunken);
        else if (kind == SS_ETCHEDFRAME) f->setFrameStyle(QFrame::Box | QFrame::Sunken);
        else if (kind >= SS_BLACKFRAME) f->setFrameStyle(QFrame::Box | QFrame::Plain);
        else {
            // Without this a child widget does not paint its own background, and the palette
            // colour would not show.
            f->setAutoFillBackground(true);
            QPalette p = f->palette();
            p.setColor(QPalette::Window, kind == SS_BLACKRECT ? Qt::black : kind == SS_GRAYRECT ? Qt::gray : Qt::white);
            f->setPalette(p);
        }
        f->setFocusPolicy(Qt::NoFocus);
        return f;
    }
    default: break;
    }
    auto* label = new CtlStatic(parent);
    SetWinStyle(label, item.style);
    label->setFocusPolicy(Qt::NoFocus);
    if (kind == SS_ICON || kind == SS_BITMAP) {
        QImage image;
        // For these kinds the title names the image. One that cannot be loaded leaves the label
        // empty and does not fail the dialog.
        if (!item.title.IsNone()) image = kind == SS_ICON ? LoadResIconImage(item.title) : LoadResBitmap(item.title);
        if (!image.isNull()) label->setPixmap(QPixmap::fromImage(image));
        if (item.style & SS_CENTERIMAGE) label->setAlignment(Qt::AlignCenter);
        return label;
    }
    label->SetWinText(TitleText(item));
    // Kinds other than centre and right are aligned left, and only the left, centre and right
    // kinds wrap; the rest stay on one line.
    Qt::Alignment h = kind == SS_CENTER ? Qt::AlignHCenter : kind == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
    label->setAlignment(h | ((item.style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop));
    label->setWordWrap(kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT);
    if (item.style & SS_SUNKEN) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return label;
}

QWidget* MakeListBox(const CDlgItemTemplate& item, QWidget* parent) {
    auto* list = new CtlListBox(parent);
    // When several selection bits are set, the first match wins: no selection, then extended, then
    // multiple.
    if (item.style & LBS_NOSEL) list->setSelectionMode(QAbstractItemView::NoSelection);
    else if (item.style & LBS_EXTENDEDSEL) list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    else if (item.style & LBS_MULTIPLESEL) list->setSelectionMode(QAbstractItemView::MultiSelection);
    else list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy((item.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    list->setFocusPolicy(FocusFor(item.style));
    if (item.style & LBS_NOTIFY) {
        QObject::connect(list, &QListWidget::itemSelectionChanged, list, [list] {
            // The quiet flag mutes selection changes only; a double click is reported regardless.
            if (!list->quiet) NotifyParent(list, LBN_SELCHANGE);
        });
        QObject::connect(list, &QListWidget::itemDoubleClicked, list, [list] { NotifyParent(list, LBN_DBLCLK); });
    }
    return list;
}

QWidget* MakeComboBox(const CDlgItemTemplate& item, QWidget* parent) {
    auto* combo = new CtlComboBox(parent);
    uint32_t kind = item.style & CBS_KINDMASK;
    combo->setEditable(kind == CBS_SIMPLE || kind == CBS_DROPDOWN);
    // Enter in the edit field must not add the typed text to the list, which is Qt's default for
    // an editable box.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setFocusPolicy(FocusFor(item.style));
    // The activated signal reports only a choice by the user, and textEdited below only typing, so
    // changes made by code send nothing.
    QObject::connect(combo, &QComboBox::activated, combo, [combo] { NotifyParent(combo, CBN_SELCHANGE); });
    // A combo box that is not editable has no line edit, hence the test.
    if (QLineEdit* edit = combo->lineEdit())
        QObject::connect(edit, &QLineEdit::textEdited, combo, [combo] { NotifyParent(combo, CBN_EDITCHANGE); });
    return combo;
}

// Scroll notifications of sliders and scroll bars: the action, then the end of the move.
void WireScroll(QAbstractSlider* s, bool vertical) {
    QObject::connect(s, &QAbstractSlider::actionTriggered, s, [s, vertical](int action) {
        // Covers dragging and the actions not listed below.
        UINT code = SB_THUMBTRACK;
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
        case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
        case QAbstractSlider::SliderPageStepAdd: code = 3; break;
        case QAbstractSlider::SliderPageStepSub: code = 2; break;
        case QAbstractSlider::SliderToMinimum: code = 6; break;
        case QAbstractSlider::SliderToMaximum: code = 7; break;
        default: break;
        }
        // Qt emits actionTriggered when the slider position has already moved but value() is still
        // the old one, so the position must be read here.
        ScrollParent(s, vertical, code, s->sliderPosition());
    });
    // Follows a drag only: first the final position, then the end of the scroll. Steps by key or
    // arrow send neither.
    QObject::connect(s, &QAbstractSlider::sliderReleased, s, [s, vertical] {
        ScrollParent(s, vertical, SB_THUMBPOSITION, s->value());
        ScrollParent(s, vertical, SB_ENDSCROLL, s->value());
    });
}

QWidget* MakeScrollBar(const CDlgItemTemplate& item, QWidget* parent) {
    bool vertical = item.style & SBS_VERT;
    auto* bar = new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, parent);
    // The bar cannot move until the dialog's code gives it a range.
    bar->setRange(0, 0);
    bar->setFocusPolicy((item.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::NoFocus);
    WireScroll(bar, vertical);
    return bar;
}

QWidget* MakeUpDown(const CDlgItemTemplate& item, QWidget* parent) { return new CtlUpDown(item.style, parent); }

QWidget* MakeTrackBar(const CDlgItemTemplate& item, QWidget* parent) {
    bool vertical = item.style & TBS_VERT;
    auto* slider = new QSlider(vertical ? Qt::Vertical : Qt::Horizontal, parent);
    slider->setRange(0, 100);
    // With the range of 0 to 100, a page step crosses a fifth of the slider.
    slider->setPageStep(20);
    if (item.style & TBS_AUTOTICKS) slider->setTickPosition(QSlider::TicksBelow);
    slider->setFocusPolicy(FocusFor(item.style));
    WireScroll(slider, vertical);
    return slider;
}

QWidget* MakeProgress(const CDlgItemTemplate& item, QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setOrientation((item.style & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
    bar->setFocusPolicy(Qt::NoFocus);
    return bar;
}

QWidget* MakeTreeView(const CDlgItemTemplate& item, QWidget* parent) {
    auto* tree = new QTreeWidget(parent);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    // Without TVS_LINESATROOT the top-level items get no expand marks.
    tree->setRootIsDecorated(item.style & TVS_LINESATROOT);
    tree->setFocusPolicy(FocusFor(item.style));
    return tree;
}

QWidget* MakeListView(const CDlgItemTemplate& item, QWidget* parent) {
    uint32_t kind = item.style & LVS_TYPEMASK;
    QAbstractItemView* view;
    // The widget type depends on the style: a report view is a QTreeWidget, the others are a
    // QListWidget. Code that later casts the control must make the same distinction.
    if (kind == LVS_REPORT) {
        auto* tree = new QTreeWidget(parent);
        tree->setRootIsDecorated(false);
        // A report starts without columns, so rows show nothing until the dialog's code adds some.
        tree->setColumnCount(0);
        tree->setHeaderHidden(item.style & LVS_NOCOLUMNHEADER);
        view = tree;
    } else {
        auto* list = new QListWidget(parent);
        list->setViewMode(kind == LVS_ICON ? QListView::IconMode : QListView::ListMode);
        view = list;
    }
    view->setSelectionMode((item.style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                        : QAbstractItemView::ExtendedSelection);
    view->setFocusPolicy(FocusFor(item.style));
    return view;
}

QWidget* MakeTab(const CDlgItemTemplate& item, QWidget* parent) {
    auto* tabs = new QTabBar(parent);
    tabs->setFocusPolicy(FocusFor(item.style));
    return tabs;
}

using Maker = QWidget* (*)(const CDlgItemTemplate&, QWidget*);

Maker PredefinedMaker(uint16_t atom) {
    switch (atom) {
    case ATOM_BUTTON: return MakeButton;
    case ATOM_EDIT: return MakeEdit;
    case ATOM_STATIC: return MakeStatic;
    case ATOM_LISTBOX: return MakeListBox;
    case ATOM_SCROLLBAR: return MakeScrollBar;
    case ATOM_COMBOBOX: return MakeComboBox;
    }
    return nullptr;
}

// An empty result means the class is unknown. With predefinedOnly just the atoms count, so even
// the name "Button" is refused.
ControlFactory FactoryFor(const CResId& windowClass, bool predefinedOnly) {
    if (windowClass.IsOrdinal()) {
        Maker m = PredefinedMaker(windowClass.Ordinal());
        return m ? ControlFactory(m) : ControlFactory();
    }
    if (predefinedOnly || !windowClass.IsName()) return ControlFactory();
    static const std::pair<const char*, Maker> named[] = {
        {"Button", MakeButton}, {"Edit", MakeEdit}, {"Static", MakeStatic}, {"ListBox", MakeListBox},
        {"ScrollBar", MakeScrollBar}, {"ComboBox", MakeComboBox}, {"msctls_updown32", MakeUpDown},
        {"msctls_trackbar32", MakeTrackBar}, {"msctls_progress32", MakeProgress},
        {"SysTreeView32", MakeTreeView}, {"SysListView32", MakeListView}, {"SysTabControl32", MakeTab},
    };
    const CString& name = windowClass.Name();
    for (auto& [className, maker] : named)
        if (EqualsNoCaseAscii(name.str(), className)) return ControlFactory(maker);
    // Registered classes come last, so registering a built-in name such as "Edit" does not replace
    // the built-in control.
    auto it = CustomClasses().find(name);
    return it != CustomClasses().end() ? it->second : ControlFactory();
}

}  // namespace

// Converts the edges, not the sizes, so controls that touch in the template also touch in pixels.
// At a base width of 7, items from 0 to 5 and 5 to 10 become 0 to 8 and 8 to 17: widths of 8 and
// 9, with no gap. The products are long long so that they cannot overflow an int.
CRect DialogToPixels(const CRect& r, CSize base) {
    return CRect(FloorDiv((long long)r.left * base.cx, 4), FloorDiv((long long)r.top * base.cy, 8),
                 FloorDiv((long long)r.right * base.cx, 4), FloorDiv((long long)r.bottom * base.cy, 8));
}

bool BuildDialogControls(const CDlgTemplate& dialog, QWidget* parent, const CBuildOptions& options,
                         std::vector<QWidget*>& controls, CString* error) {
    // The list keeps the template's order, one entry per item; an item skipped under
    // predefinedOnly stays null, so callers must test for it.
    controls.assign(dialog.items.size(), nullptr);
    QWidget* previous = nullptr;
    for (size_t i = 0; i < dialog.items.size(); ++i) {
        const CDlgItemTemplate& item = dialog.items[i];
        ControlFactory factory = FactoryFor(item.windowClass, options.predefinedOnly);
        QWidget* w = factory ? factory(item, parent) : nullptr;
        if (!w) {
            if (options.predefinedOnly) continue;
            // Undoes the partial build, so a failure leaves no controls in the parent and an empty
            // list. Deleting the entries still null does nothing.
            for (QWidget* made : controls) delete made;
            controls.clear();
            if (error) *error = FormatString("dialog item %zu has the unknown control class %s", i, item.windowClass.ToString().c_str());
            return false;
        }
        // Ids are kept to 16 bits, so an item id of -1 becomes 65535.
        SetCtrlId(w, int(item.id & 0xFFFF));
        SetWinStyle(w, item.style);
        if (options.font) w->setFont(*options.font);
        CRect r = DialogToPixels(CRect(item.x, item.y, item.x + item.cx, item.y + item.cy), options.baseUnits);
        // The offset is in pixels and therefore comes after the conversion from dialog units.
        r.OffsetRect(options.offset.x, options.offset.y);
        int height = r.Height();
        // A combo box's template height includes its drop-down list.
        if (auto* combo = qobject_cast<QComboBox*>(w)) height = std::min(height, combo->sizeHint().height());
        w->setGeometry(r.left, r.top, r.Width(), height);
        if (item.style & WS_DISABLED) w->setEnabled(false);
        // An up-down control attaches itself to the widget built just before it, so the order of
        // the template's items decides its buddy.
        if (auto* updown = qobject_cast<CtlUpDown*>(w); updown && (item.style & UDS_AUTOBUDDY) && previous)
            updown->SetBuddy(previous);
        if (options.showAll || (item.style & WS_VISIBLE)) {
            // Under a parent not shown yet nothing needs doing, because Qt shows such children
            // together with it; a child added to a visible parent stays hidden until show(). The
            // explicit hide() below keeps a control hidden when the parent appears.
            if (parent->isVisible() || options.showAll) w->show();
        } else {
            w->hide();
        }
        controls[i] = w;
        previous = w;
    }
    return true;
}

// Registering a name again, in any ASCII case, replaces the earlier factory.
void RegisterControlClass(const CString& className, ControlFactory factory) {
    CustomClasses()[className] = std::move(factory);
}

// Affects later builds only: existing controls remain, and an unknown name is ignored.
void UnregisterControlClass(const CString& className) { CustomClasses().erase(className); }

QFont TemplateFont(const CDlgTemplate& dialog) {
    QFont font(ToQString(dialog.faceName));
    // A point size of zero or less keeps the default size of the font.
    if (dialog.pointSize > 0) font.setPointSize(dialog.pointSize);
    // The weight is reduced to bold or not: 700 gives bold, 500 the regular face.
    if (dialog.weight >= 600) font.setBold(true);
    font.setItalic(dialog.italic != 0);
    return font;
}
