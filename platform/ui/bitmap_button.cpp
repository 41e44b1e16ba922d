/*
 * Shows a push button as pictures chosen by its state. AutoLoad binds the control, loads the faces
 * and installs a watcher that calls Redraw on a state change. Redraw paints the chosen face over
 * the button colour in an off-screen image, cuts out the masked pixels and sets the result as the
 * button's icon. Without a normal bitmap nothing is drawn.
 */
#include "platform/ui/bitmap_button.h"

#include "platform/ui/mfx_dc.h"

#include <QAbstractButton>
#include <QEvent>
#include <QIcon>
#include <QPixmap>

#include <functional>

namespace {

// Tells the button when its pressed, focus or enabled state changed.
class StateWatcher : public QObject {
public:
    StateWatcher(QAbstractButton* button, std::function<void()> changed) : m_changed(std::move(changed)) {
        button->installEventFilter(this);
        connect(button, &QAbstractButton::pressed, this, [this] { m_changed(); });
        connect(button, &QAbstractButton::released, this, [this] { m_changed(); });
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        const auto type = e->type();
        if (type == QEvent::FocusIn || type == QEvent::FocusOut || type == QEvent::EnabledChange) m_changed();
        // The event is only observed: the base filter returns false, so the button still handles
        // it.
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> m_changed;
};

// The face with alpha 0 where the mask is dark (grey below half).
QImage CutOut(const QImage& face, const QImage& mask) {
    // Both images must have the same size, since the loops run over the face and index the mask
    // with the same x and y; Redraw checks this first. ARGB32 supplies the alpha channel that a
    // zero pixel clears.
    QImage out = face.convertToFormat(QImage::Format_ARGB32);
    const QImage bits = mask.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(bits.constScanLine(y));
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if (qGray(in[x]) < 128) row[x] = 0;
    }
    return out;
}

}  // namespace

CBitmapButton::CBitmapButton() = default;
// Defined here because the header only declares QObject, and the unique_ptr needs the full type to
// delete the watcher.
CBitmapButton::~CBitmapButton() = default;

CString CBitmapButton::BitmapName(const CString& text, Face face) {
    static const char* const kSuffixes[kFaceCount] = {"U", "D", "F", "X"};
    return text + kSuffixes[face];
}

BOOL CBitmapButton::LoadBitmaps(const CResId& normal, const CResId& selected, const CResId& focus,
                                const CResId& disabled) {
    const CResId* names[kFaceCount] = {&normal, &selected, &focus, &disabled};
    for (int face = 0; face < kFaceCount; ++face) {
        // Dropping the old bitmap first keeps a face of an earlier load from showing when the new
        // name is none.
        m_faces[face].DeleteObject();
        if (!names[face]->IsNone()) m_faces[face].LoadBitmap(*names[face]);
    }
    return HasBitmap(kNormal);
}

BOOL CBitmapButton::AutoLoad(UINT id, CWnd* parent) {
    if (!parent || !SubclassDlgItem(id, parent)) return FALSE;
    // The text must be read before Redraw, which clears it.
    const CString text = GetWindowText();
    if (!LoadBitmaps(CResId::FromName(BitmapName(text, kNormal)), CResId::FromName(BitmapName(text, kSelected)),
                     CResId::FromName(BitmapName(text, kFocus)), CResId::FromName(BitmapName(text, kDisabled))))
        return FALSE;
    if (auto* button = qobject_cast<QAbstractButton*>(GetSafeHwnd()))
        m_watcher = std::make_unique<StateWatcher>(button, [this] { Redraw(); });
    Redraw();
    return TRUE;
}

// A pressed button without a selected bitmap falls through to the focus test, and a button both
// focused and disabled shows the focus face if there is one.
CBitmap* CBitmapButton::ChooseBitmap(bool pressed, bool focused, bool disabled) {
    if (!HasBitmap(kNormal)) return nullptr;
    if (pressed && HasBitmap(kSelected)) return &m_faces[kSelected];
    if (focused && HasBitmap(kFocus)) return &m_faces[kFocus];
    if (disabled && HasBitmap(kDisabled)) return &m_faces[kDisabled];
    return &m_faces[kNormal];
}

void CBitmapButton::DrawFace(CMfxDC& dc, bool pressed, bool focused, bool disabled) {
    if (CBitmap* bitmap = ChooseBitmap(pressed, focused, disabled)) dc.DrawBitmap(0, 0, bitmap);
}

void CBitmapButton::Redraw() {
    auto* button = qobject_cast<QAbstractButton*>(GetSafeHwnd());
    if (!button || !HasBitmap(kNormal)) return;
    const CSize size = m_faces[kNormal].GetSize();
    QImage face(size.cx, size.cy, QImage::Format_RGB32);
    face.fill(button->palette().color(QPalette::Button));
    CMfxDC dc;
    dc.AttachImage(&face);
    DrawFace(dc, button->isDown(), button->hasFocus(), !button->isEnabled());
    const CBitmap* mask = GetFaceMask();
    if (mask && mask->GetImage() && mask->GetSize() == size) face = CutOut(face, *mask->GetImage());
    button->setText(QString());
    button->setIcon(QIcon(QPixmap::fromImage(face)));
    button->setIconSize(face.size());
}
