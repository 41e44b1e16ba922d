// A picture of one test dialog for a reviewer to look at. Disabled in the normal run; the
// "screenshot" test runs it under Xvfb, writes the PNG into CALDERINE_SCREENSHOT_DIR and checks
// that the controls' texts show.
#include "platform/ui/combo_box.h"
#include "platform/ui/common_controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_builder.h"
#include "platform/ui/qt_text.h"
#include "tests/platform/ui/ui_fixture.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QThread>

TEST(Screenshot, DISABLED_ExchangeDialog) {
    const char* folder = std::getenv("CALDERINE_SCREENSHOT_DIR");
    ASSERT_NE(folder, nullptr);
    CString error;
    AfxGetResourceChain().Clear();
    ASSERT_TRUE(AfxGetResourceChain().AddFile(std::string(CALDERINE_TEST_BUNDLES) + "/ui_test.res", &error));
    RegisterControlClass("CalderineTestClass", [](const CDlgItemTemplate& item, QWidget* parent) {
        auto* label = new QLabel(ToQString(item.title.Name()), parent);
        label->setFrameStyle(QFrame::Box);
        return static_cast<QWidget*>(label);
    });
    CDialog dlg(100);
    ASSERT_TRUE(dlg.Create(100)) << dlg.GetCreateError().c_str();
    dlg.SetDlgItemText(1031, "Poster A0");
    dlg.GetDlgItemAs<CSpinButtonCtrl>(1101)->SetRange32(0, 100);
    dlg.GetDlgItemAs<CSpinButtonCtrl>(1101)->SetPos32(42);
    dlg.SetDlgItemText(1033, "1.25");
    dlg.CheckDlgButton(1051, BST_CHECKED);
    dlg.CheckRadioButton(1041, 1043, 1042);
    dlg.GetDlgItemAs<CComboBox>(1071)->SetCurSel(0);
    for (const char* s : {"Glossy", "Matte", "Canvas"}) dlg.GetDlgItemAs<CListBox>(1061)->AddString(s);
    CTreeCtrl* tree = dlg.GetDlgItemAs<CTreeCtrl>(1121);
    HTREEITEM fonts = tree->InsertItem("Fonts");
    tree->InsertItem("Helvetica", fonts);
    tree->Expand(fonts, TVE_EXPAND);
    dlg.GetDlgItemAs<CSliderCtrl>(1026)->SetPos(30);
    dlg.GetDlgItemAs<CProgressCtrl>(1200)->SetPos(60);
    dlg.ShowWindow(SW_SHOW);
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    QDir().mkpath(folder);
    QString path = QDir(folder).filePath("dialog_100.png");
    QWidget* window = dlg.GetSafeHwnd();
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(shot.save(path));
    // The texts stand in their controls: dark pixels in the factor's edit box and on the OK button.
    for (int id : {1033, IDOK}) {
        QWidget* control = dlg.GetDlgItemWidget(id);
        ASSERT_NE(control, nullptr) << id;
        const QRect r(control->mapTo(window, QPoint(0, 0)), control->size());
        int dark = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) dark += qGray(shot.pixel(x, y)) < 100;
        EXPECT_GT(dark, 15) << id;
    }
    dlg.DestroyWindow();
    UnregisterControlClass("CalderineTestClass");
    AfxGetResourceChain().Clear();
}
