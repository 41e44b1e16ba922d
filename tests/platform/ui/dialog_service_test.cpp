// Modal questions answered from a script: message boxes through the message service (the Qt box
// worked by a timer), and file, folder and colour choice through the dialog service.
#include "platform/ui/dialog_service.h"
#include "platform/ui/qt_message_service.h"
#include "resources/common/framework_ids.h"
#include "tests/platform/ui/ui_fixture.h"
#include "tests/support/temp_dir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// Puts questions to the user through both kinds of service and checks the request that arrives and
// the answer that comes back. With the Qt services a real window blocks the caller, so WhenModal
// has to be armed before the call that opens it; its timer then finds the window and works it.
// With the scripted services the answers are queued first and taken in order, and the recorded
// requests are checked afterwards. The filter conversion is tested without a window.
class DialogServiceTest : public UiTest {};

// Runs fn on the modal window once it is up.
void WhenModal(std::function<void(QWidget*)> fn) {
    // The timer has to outlive this function, so qApp owns it until the handler disposes of it,
    // and fn is captured by value.
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, fn] {
        QWidget* w = QApplication::activeModalWidget();
        // The blocking call may not have shown its window yet; the timer repeats, so the next tick
        // looks again.
        if (!w) return;
        // Stopping before fn runs keeps a later tick from calling fn a second time. Deletion is
        // deferred because this handler still runs inside the timer's own signal.
        timer->stop();
        timer->deleteLater();
        fn(w);
    });
    timer->start();
}

}  // namespace

TEST_F(DialogServiceTest, QtMessageBoxTakesItsTextAndButtonsFromTheRequest) {
    CMessageRequest request;
    request.stringId = AFX_IDP_FAILED_MEMORY_ALLOC;
    // MB_DEFBUTTON2 means the second of Yes, No and Cancel, which is why the default button is
    // expected to answer IDNO.
    request.type = MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2;
    std::unique_ptr<QMessageBox> box(CreateMessageBox(request));
    EXPECT_EQ(box->text(), QString("There is not enough memory to complete this operation."));
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    ASSERT_EQ(box->buttons().size(), 3);
    EXPECT_EQ(box->defaultButton()->property("answer").toInt(), IDNO);
    EXPECT_EQ(box->escapeButton()->property("answer").toInt(), IDCANCEL);

    CQtMessageService service;
    // Armed before Show, which does not return until the box has been closed.
    WhenModal([](QWidget* w) {
        auto* shown = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(shown, nullptr);
        for (QAbstractButton* b : shown->buttons())
            if (b->property("answer").toInt() == IDYES) b->click();
    });
    EXPECT_EQ(service.Show(request), IDYES);

    CMessageRequest text;
    text.text = "Plain";
    text.type = MB_OK;
    // Rejecting a box that has just an OK button must still report IDOK, since there is no Cancel
    // to report.
    WhenModal([](QWidget* w) { qobject_cast<QMessageBox*>(w)->reject(); });
    EXPECT_EQ(service.Show(text), IDOK);
}

TEST_F(DialogServiceTest, RecorderAnswersTheFrameworksBoxes) {
    CMessageRecorder strict;
    CScopedMessageService scope(strict);
    strict.Expect(AFX_IDP_ASK_TO_SAVE, IDNO);
    EXPECT_EQ(AfxMessageBox(AFX_IDP_ASK_TO_SAVE, MB_YESNOCANCEL), IDNO);
    // The call named no help ID, so the string's own ID is expected in its place.
    EXPECT_EQ(strict.Asked()[0].helpId, unsigned(AFX_IDP_ASK_TO_SAVE));
}

TEST_F(DialogServiceTest, WindowsFilterSyntaxBecomesQtNameFilters) {
    // The cases cover a label that already ends in its pattern, which must not get it twice; a
    // label without one, where semicolons and a stray blank become single spaces; an empty label,
    // replaced by the pattern; and an empty filter. "*.*" turns into "*" because Qt would match
    // the dot literally and miss names without an extension.
    struct Case { const char* filter; QStringList expected; } cases[] = {
        {"Job files (*.qvj)|*.qvj|All files (*.*)|*.*||", {"Job files (*.qvj)", "All files (*)"}},
        {"Images|*.tif;*.tiff; *.bmp|", {"Images (*.tif *.tiff *.bmp)"}},
        {"|*.icm|", {"*.icm (*.icm)"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ConvertFilterSyntax(c.filter), c.expected) << c.filter;
}

TEST_F(DialogServiceTest, FileFolderAndColourChoiceFromTheScript) {
    auto scripted = std::make_unique<CScriptedDialogService>();
    // Ownership moves into AfxSetDialogService, so this plain pointer is kept to queue answers and
    // read the requests.
    CScriptedDialogService* script = scripted.get();
    AfxSetDialogService(std::move(scripted));
    script->AnswerFile({"/data/jobs/poster"}, 2);
    script->CancelFile();
    script->AnswerFolder("/data/profiles");
    script->AnswerColor(RGB(10, 20, 30));

    // The scripted answer "/data/jobs/poster" has no extension, so the default "qvj" is appended
    // and GetPathName gives "/data/jobs/poster.qvj".
    CFileDialog save(FALSE, "qvj", "untitled", OFN_OVERWRITEPROMPT, "Job files (*.qvj)|*.qvj|All files (*.*)|*.*||");
    save.m_ofn.lpstrInitialDir = "/data/jobs";
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(save.GetPathName(), "/data/jobs/poster.qvj");
    EXPECT_EQ(save.GetFileTitle(), "poster");
    EXPECT_EQ(save.GetFileExt(), "qvj");
    EXPECT_EQ(save.m_ofn.nFilterIndex, 2);
    CFileDialog open(TRUE);
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    EXPECT_TRUE(open.GetPathName().IsEmpty());

    // The string works both ways: "/start" goes in as the initial folder and the chosen folder
    // comes out.
    CString folder = "/start";
    EXPECT_TRUE(AfxBrowseForFolder("Choose", nullptr, folder));
    EXPECT_EQ(folder, "/data/profiles");
    COLORREF color = 0;
    EXPECT_TRUE(AfxChooseColor(color, nullptr));
    EXPECT_EQ(color, RGB(10, 20, 30));
    EXPECT_FALSE(AfxChooseColor(color, nullptr));  // nothing left: cancelled

    const auto& asked = script->Requests();
    // Save, open, folder and two colour requests make five; the cancelled ones are recorded too,
    // so index 2 is the folder.
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_FALSE(asked[0].file.open);
    EXPECT_EQ(asked[0].file.initialDir, "/data/jobs");
    EXPECT_EQ(asked[0].file.fileName, "untitled");
    EXPECT_EQ(asked[0].file.flags, DWORD(OFN_OVERWRITEPROMPT));
    EXPECT_EQ(asked[2].kind, CScriptedDialogService::Request::Folder);
    EXPECT_EQ(asked[2].file.initialDir, "/start");
    // The scripted service is no longer installed after this, so script must not be used past this
    // point.
    AfxSetDialogService(nullptr);
}

TEST_F(DialogServiceTest, QtFileDialogIsTheNonNativeOneWithConvertedFilters) {
    TempDir dir;
    WriteWholeFile(dir.file("a.tif"), "x");
    CQtDialogService service;
    CFileRequest request;
    request.open = true;
    request.flags = OFN_FILEMUSTEXIST;
    request.initialDir = dir.path().c_str();
    request.filter = "Images (*.tif)|*.tif|All files (*.*)|*.*||";
    // Filter indexes count from 1, so 2 selects "All files".
    request.filterIndex = 2;
    WhenModal([&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(d->nameFilters(), (QStringList{"Images (*.tif)", "All files (*)"}));
        EXPECT_EQ(d->selectedNameFilter(), QString("All files (*)"));
        d->selectFile(QString::fromStdString(dir.file("a.tif")));
        // accept is a protected slot of QFileDialog, so it is reached by name through the
        // meta-object.
        QMetaObject::invokeMethod(d, "accept");
    });
    CFileAnswer answer = service.GetFileName(request, nullptr);
    ASSERT_TRUE(answer.ok);
    ASSERT_EQ(answer.paths.size(), 1u);
    EXPECT_EQ(answer.paths[0], CString(dir.file("a.tif")));
    EXPECT_EQ(answer.filterIndex, 2);
}
