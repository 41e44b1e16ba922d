// The bitmap button: the names it looks up for its states and the bitmap each state shows.
#include "platform/ui/bitmap_button.h"

#include "platform/ui/child_dlg.h"
#include "tests/platform/ui/ui_fixture.h"

#include <QAbstractButton>
#include <QTest>
#include <QWidget>

namespace {

class BitmapButton : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        CString error;
        // The assertion stops SetUp when the bundle is missing, so that the tests do not go on to
        // fail on bitmaps that were never there.
        ASSERT_TRUE(AfxGetResourceChain().AddFile(std::string(CALDERINE_TEST_BUNDLES) + "/ui_frame.res", &error))
            << error.c_str();
    }
};

}  // namespace

TEST(BitmapButtonNames, EachStateHasTheFrameworksSuffix) {
    const struct {
        CBitmapButton::Face face;
        const char* name;
    } cases[] = {
        {CBitmapButton::kNormal, "PrinterU"},
        {CBitmapButton::kSelected, "PrinterD"},
        {CBitmapButton::kFocus, "PrinterF"},
        {CBitmapButton::kDisabled, "PrinterX"},
    };
    for (const auto& c : cases) EXPECT_EQ(CBitmapButton::BitmapName("Printer", c.face), CString(c.name));
}

// 201 is the normal bitmap, 2201 the one of the state under test.
TEST_F(BitmapButton, AStateWithoutItsOwnBitmapShowsTheNextOne) {
    // Each row loads the normal bitmap and one other, then names a button state. A state that
    // applies but has no bitmap is passed over: pressed and focused with just a focus bitmap shows
    // the focus one. A bitmap whose state does not apply is not used, so a focus bitmap on a
    // disabled button without focus gives the normal one.
    const struct {
        CBitmapButton::Face own;
        bool pressed, focused, disabled;
        bool showsOwn;
    } cases[] = {
        {CBitmapButton::kSelected, true, false, false, true},
        {CBitmapButton::kSelected, true, true, true, true},
        {CBitmapButton::kSelected, false, true, false, false},
        {CBitmapButton::kFocus, false, true, false, true},
        {CBitmapButton::kFocus, true, true, false, true},
        {CBitmapButton::kFocus, false, false, true, false},
        {CBitmapButton::kDisabled, false, false, true, true},
        {CBitmapButton::kDisabled, true, true, true, true},
        {CBitmapButton::kDisabled, false, false, false, false},
    };
    for (const auto& c : cases) {
        // The trace packs the row into one number: the last three digits are pressed, focused and
        // disabled, and the thousands are the face. A trace ending in 110 is a pressed button with
        // the focus, enabled.
        SCOPED_TRACE(int(c.own) * 1000 + c.pressed * 100 + c.focused * 10 + c.disabled);
        CResId names[CBitmapButton::kFaceCount] = {CResId(201)};
        // The faces serve as indexes, so their values must match the order of the arguments of
        // LoadBitmaps.
        names[c.own] = CResId(2201);
        CBitmapButton button;
        ASSERT_TRUE(button.LoadBitmaps(names[0], names[1], names[2], names[3]));
        CBitmap* want = &button.GetFaceBitmap(c.showsOwn ? c.own : CBitmapButton::kNormal);
        // Pointers are compared, so the choice must be the button's own stored bitmap and not an
        // equal copy.
        EXPECT_EQ(button.ChooseBitmap(c.pressed, c.focused, c.disabled), want);
    }
}

TEST_F(BitmapButton, WithoutTheNormalBitmapThereIsNothingToShow) {
    CBitmapButton button;
    // The result tells whether the normal bitmap loaded; the selected one is kept even though the
    // call fails.
    EXPECT_FALSE(button.LoadBitmaps(CResId::FromName("NoSuchU"), CResId(201)));
    EXPECT_TRUE(button.HasBitmap(CBitmapButton::kSelected));
    // Pressed would match the selected bitmap that is loaded, yet without a normal one nothing is
    // chosen.
    EXPECT_EQ(button.ChooseBitmap(true, false, false), nullptr);
    ASSERT_TRUE(button.LoadBitmaps(CResId(201)));
    EXPECT_FALSE(button.HasBitmap(CBitmapButton::kSelected)) << "a reload keeps an old bitmap";
}

// "Tiles" has a normal (the tool-bar strip, grey with a blue square at 3..12, 3..11) and a selected
// bitmap (the 8 x 8 pattern, white then black in its top row); "Plain" has none.
TEST_F(BitmapButton, AutoLoadShowsTheBitmapOfTheStateInsteadOfTheText) {
    QWidget parent;
    parent.resize(300, 100);
    CWnd wnd;
    wnd.Attach(&parent);
    CChildDlg controls(301, &wnd);
    ASSERT_TRUE(controls.Create(0, 0));
    parent.show();

    CBitmapButton tiles, plain;
    ASSERT_TRUE(tiles.AutoLoad(1001, &wnd));
    EXPECT_TRUE(tiles.HasBitmap(CBitmapButton::kSelected));
    EXPECT_FALSE(tiles.HasBitmap(CBitmapButton::kFocus));
    auto* button = qobject_cast<QAbstractButton*>(tiles.GetSafeHwnd());
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->text().isEmpty());
    // Reads what the widget shows at the moment of the call. The fixed format makes pixels and
    // whole images comparable.
    auto face = [button] { return button->icon().pixmap(QSize(64, 15)).toImage().convertToFormat(QImage::Format_RGB32); };
    QImage normal = face();
    ASSERT_EQ(normal.size(), QSize(64, 15));
    // The mask drops the top byte, which is no part of the colour. Pixel (5, 5) lies inside the
    // blue square and (0, 0) on the grey around it.
    EXPECT_EQ(normal.pixel(5, 5) & 0xFFFFFF, 0x0000C8u);
    EXPECT_EQ(normal.pixel(0, 0) & 0xFFFFFF, 0xC0C0C0u);

    QTest::mousePress(button, Qt::LeftButton);
    const QImage pressed = face();
    EXPECT_EQ(pressed.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(pressed.pixel(4, 0) & 0xFFFFFF, 0x000000u);
    QTest::mouseRelease(button, Qt::LeftButton);
    // The whole image is compared, so nothing of the pressed face may remain after the release.
    EXPECT_EQ(face(), normal);

    EXPECT_FALSE(plain.AutoLoad(1002, &wnd));
    ASSERT_NE(plain.GetSafeHwnd(), nullptr) << "the control is bound all the same";
    EXPECT_EQ(qobject_cast<QAbstractButton*>(plain.GetSafeHwnd())->text(), QString("Plain"));
    // The widgets belong to the parent, which was declared first and so is destroyed last.
    // Detaching lets go of them before the wrappers end.
    tiles.Detach();
    plain.Detach();
    wnd.Detach();
}
