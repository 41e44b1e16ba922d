// Documents and templates: the save-changes question answered by the script, Save As through the
// file dialog, a failed save that keeps the old file, opening errors, several frames of one
// document, an open file activated again, the single-document template, and closing the program.
#include "tests/platform/ui/frame_fixture.h"

#include "platform/ui/combo_box.h"
#include "platform/ui/recent_file_list.h"
#include "resources/common/framework_ids.h"

#include <QMdiArea>

namespace {

// Drives documents through the application's own entry points and window messages, then checks
// what remains: open documents, titles, message boxes and file contents. Answers go into the
// recorder, the file dialog script or the modal script before the action that asks for them,
// because the question is put while that action runs. A closed document may be gone, so the tests
// then count the template's documents or open the file again and leave the old pointer alone.
CTestDoc* ActiveDoc(CFrameWnd* frame) { return dynamic_cast<CTestDoc*>(frame->GetActiveFrame()->GetActiveDocument()); }

int DocCount(CDocTemplate* tmpl) {
    int n = 0;
    POSITION pos = tmpl->GetFirstDocPosition();
    while (pos) {
        // GetNextDoc also moves pos on, to null after the last document, which ends the loop; a
        // template without documents gives 0.
        tmpl->GetNextDoc(pos);
        ++n;
    }
    return n;
}

}  // namespace

class Documents : public FrameTest {};

TEST_F(Documents, TheSaveChangesQuestionIsAnsweredByTheScript) {
    CTestMainFrame* frame = MakeMdiFrame();
    // Sets up the recent file list, which is read below to see that the save entered its path.
    app->LoadStdProfileSettings(4);
    app->OnFileNew();
    CTestDoc* doc = ActiveDoc(frame);
    ASSERT_NE(doc, nullptr);
    doc->text = "poster";
    // Writing to text directly marks nothing as changed, and an unchanged document would close
    // without a question.
    doc->SetModifiedFlag();
    CFrameWnd* child = frame->GetActiveFrame();

    recorder.Expect(AFX_IDP_ASK_TO_SAVE, IDCANCEL);
    // Cancel must veto the close, so the document is still counted below.
    child->SendMessage(WM_CLOSE);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].text.Find("Job1"), -1);
    EXPECT_EQ(Boxes()[0].Buttons(), unsigned(MB_YESNOCANCEL));
    EXPECT_EQ(DocCount(jobs), 1);

    // Yes saves under a name asked for, then the window closes.
    std::string path = home.dir().file("poster.qvj");
    // A new document has no path yet, so answering Yes leads on to the file dialog, which needs
    // its own answer.
    dialogs->AnswerFile({CString(path)});
    recorder.Expect(AFX_IDP_ASK_TO_SAVE, IDYES);
    child->SendMessage(WM_CLOSE);
    Pump();
    EXPECT_EQ(DocCount(jobs), 0);
    ASSERT_EQ(dialogs->Requests().size(), 1u);
    EXPECT_FALSE(dialogs->Requests()[0].file.open);
    EXPECT_EQ(dialogs->Requests()[0].file.fileName, "Job1.qvj");
    EXPECT_EQ((*app->m_pRecentFileList)[0], CString(path));

    // The first document has closed, so the text found here can have come from the file alone.
    CDocument* again = app->OpenDocumentFile(path.c_str());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(dynamic_cast<CTestDoc*>(again)->text, "poster");
    EXPECT_EQ(again->GetTitle(), "poster.qvj");
    EXPECT_FALSE(again->IsModified());

    // No closes without saving.
    again->SetModifiedFlag();
    recorder.Expect(AFX_IDP_ASK_TO_SAVE, IDNO);
    frame->GetActiveFrame()->SendMessage(WM_CLOSE);
    EXPECT_EQ(DocCount(jobs), 0);
}

TEST_F(Documents, AFailedSaveKeepsTheOldFileAndTheChanges) {
    MakeMdiFrame();
    std::string path = home.dir().file("old.qvj");
    {
        CTestDoc old;
        // This document lives on the stack, so it must not delete itself when closed.
        old.m_bAutoDelete = FALSE;
        old.text = "old contents";
        ASSERT_TRUE(old.OnSaveDocument(path.c_str()));
    }
    const std::string before = ReadWholeFile(path);
    CDocument* opened = app->OpenDocumentFile(path.c_str());
    auto* doc = dynamic_cast<CTestDoc*>(opened);
    ASSERT_NE(doc, nullptr);
    doc->text = "new contents";
    doc->SetModifiedFlag();
    // Serialize now throws part of the way through. A save writing straight over the old file
    // would leave it damaged, which the comparison with the earlier contents would show.
    doc->failSave = true;
    EXPECT_FALSE(doc->DoFileSave());
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().stringId, unsigned(AFX_IDP_FAILED_DISK_FULL));
    EXPECT_NE(Boxes().back().text.Find("old.qvj"), -1);
    EXPECT_EQ(ReadWholeFile(path), before);
    EXPECT_TRUE(doc->IsModified());
    // The document keeps its path and its modified flag, so the user can try the save again.
    EXPECT_EQ(doc->GetPathName(), CString(path));
}

TEST_F(Documents, AFileThatCannotBeOpenedLeavesNoWindow) {
    CTestMainFrame* frame = MakeMdiFrame();
    std::string missing = home.dir().file("missing.qvj");
    EXPECT_EQ(app->OpenDocumentFile(missing.c_str()), nullptr);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].stringId, unsigned(AFX_IDP_FAILED_INVALID_PATH));
    EXPECT_NE(Boxes()[0].text.Find("missing.qvj"), -1);
    Pump();
    // The child window prepared for the document must go as well when loading fails, not just the
    // document.
    EXPECT_TRUE(frame->GetMdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(DocCount(jobs), 0);

    // A damaged file: the archive runs out of bytes.
    std::string damaged = home.dir().file("damaged.qvj");
    WriteWholeFile(damaged, std::string("\x05", 1));
    EXPECT_EQ(app->OpenDocumentFile(damaged.c_str()), nullptr);
    EXPECT_EQ(Boxes().back().stringId, unsigned(AFX_IDP_FAILED_INVALID_FORMAT));
}

TEST_F(Documents, ViewsOfOneDocumentHearOfChangesButNotTheSender) {
    CTestMainFrame* frame = MakeMdiFrame();
    app->OnFileNew();
    CFrameWnd* first = frame->GetActiveFrame();
    auto* v1 = dynamic_cast<CTestView*>(first->GetActiveView());
    // New Window adds a second frame and view to the same document; it does not create another
    // document.
    frame->SendMessage(WM_COMMAND, ID_WINDOW_NEW);
    CFrameWnd* second = frame->GetActiveFrame();
    ASSERT_NE(second, first);
    auto* v2 = dynamic_cast<CTestView*>(second->GetActiveView());
    ASSERT_EQ(v1->GetDocument(), v2->GetDocument());
    // Two frames on one document are told apart by a number, which disappears again once a single
    // frame is left.
    EXPECT_EQ(first->GetWindowText(), "Job1:1");
    EXPECT_EQ(second->GetWindowText(), "Job1:2");

    // Drops the hints recorded while the views were being set up, so that just the update below is
    // compared.
    v1->hints.clear();
    v2->hints.clear();
    // The first argument names the sender, which is skipped because it already knows of its
    // change.
    v1->GetDocument()->UpdateAllViews(v1, 5);
    EXPECT_TRUE(v1->hints.empty());
    EXPECT_EQ(v2->hints, (std::vector<LPARAM>{5}));

    // Closing one of the two frames asks nothing and keeps the document.
    v1->GetDocument()->SetModifiedFlag();
    second->SendMessage(WM_CLOSE);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(DocCount(jobs), 1);
    EXPECT_EQ(first->GetWindowText(), "Job1");
}

TEST_F(Documents, AnOpenFileIsActivatedNotOpenedTwice) {
    CTestMainFrame* frame = MakeMdiFrame();
    std::string path = home.dir().file("twice.qvj");
    {
        CTestDoc doc;
        doc.m_bAutoDelete = FALSE;
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    }
    CDocument* a = app->OpenDocumentFile(path.c_str());
    // Makes another document active, so the next open has to bring the first one back to the
    // front.
    app->OnFileNew();
    // The extra "." spells the same file differently, so comparing the path strings as given would
    // miss the match.
    CDocument* b = app->OpenDocumentFile((home.dir().path() / "." / "twice.qvj").string().c_str());
    EXPECT_EQ(a, b);
    // Two are the opened file and the new document; a second copy of the file would make it three.
    EXPECT_EQ(DocCount(jobs), 2);
    EXPECT_EQ(frame->GetActiveFrame()->GetActiveDocument(), a);
}

TEST_F(Documents, TheSingleDocumentTemplateReusesItsFrameAndDocument) {
    auto* queue = new CSingleDocTemplate(202, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CFrameWnd), RUNTIME_CLASS(CTestView));
    // No MDI frame is made in this test, so this is the one template and File New has no kind to
    // ask for.
    app->AddDocTemplate(queue);
    app->OnFileNew();
    CWnd* main = app->m_pMainWnd;
    ASSERT_NE(main, nullptr);
    CTestDoc* doc = ActiveDoc(static_cast<CFrameWnd*>(main));
    EXPECT_EQ(doc->GetTitle(), "Queue");
    EXPECT_EQ(main->GetWindowText(), "Queue - Queue Test");
    doc->text = "kept";
    doc->SetModifiedFlag();

    // File New must first clear the document it reuses, hence the question; Cancel leaves the text
    // untouched.
    recorder.Expect(AFX_IDP_ASK_TO_SAVE, IDCANCEL);
    app->OnFileNew();
    EXPECT_EQ(doc->text, "kept");
    recorder.Expect(AFX_IDP_ASK_TO_SAVE, IDNO);
    app->OnFileNew();
    EXPECT_EQ(app->m_pMainWnd, main);
    // Frame and document are the same objects as before, emptied and used again, so doc is still
    // valid here.
    EXPECT_EQ(ActiveDoc(static_cast<CFrameWnd*>(main)), doc);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(DocCount(queue), 1);
}

TEST_F(Documents, ClosingTheMainFrameAsksForEveryChangedDocument) {
    CTestMainFrame* frame = MakeMdiFrame();
    app->OnFileNew();
    ActiveDoc(frame)->SetModifiedFlag();
    // This middle document stays unchanged, so three open documents lead to two questions.
    app->OnFileNew();
    app->OnFileNew();
    ActiveDoc(frame)->SetModifiedFlag();

    // Answers are used up in order. The Cancel at the second question stops the whole close, so
    // the document already answered with No stays open too and is asked about again next time.
    recorder.Expect(AFX_IDP_ASK_TO_SAVE, IDNO).Expect(AFX_IDP_ASK_TO_SAVE, IDCANCEL);
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(DocCount(jobs), 3);
    EXPECT_EQ(app->m_pMainWnd, frame);

    recorder.Expect(AFX_IDP_ASK_TO_SAVE, IDNO).Expect(AFX_IDP_ASK_TO_SAVE, IDNO);
    // Closing destroys the frame, so its widget is watched through a QPointer, which turns null
    // when the widget is deleted.
    QPointer<QWidget> widget = frame->GetSafeHwnd();
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(DocCount(jobs), 0);
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    Pump();
    EXPECT_TRUE(widget.isNull());
}

TEST_F(Documents, FileNewAsksForTheKindWhenThereAreSeveral) {
    CTestMainFrame* frame = MakeMdiFrame();
    // A second template gives File New a choice, so it opens the list of kinds.
    app->AddDocTemplate(new CMultiDocTemplate(203, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestChild),
                                              RUNTIME_CLASS(CTestView)));
    // Queued before OnFileNew, which blocks in the dialog until the script ends it.
    AfxQueueModalScript([](CWnd& dlg) {
        CListBox* kinds = dlg.GetDlgItemAs<CListBox>(AFX_IDC_LISTBOX);
        ASSERT_NE(kinds, nullptr);
        ASSERT_EQ(kinds->GetCount(), 2);
        CString second;
        kinds->GetText(1, second);
        EXPECT_EQ(second, "Note");
        kinds->SetCurSel(1);
        // Sends the command a click on OK would send: the button's ID in the low word, the
        // notification in the high word.
        dlg.OnCommand(MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    app->OnFileNew();
    ASSERT_NE(frame->GetActiveFrame()->GetActiveDocument(), nullptr);
    EXPECT_EQ(frame->GetActiveFrame()->GetActiveDocument()->GetTitle(), "Note1");
    AfxQueueModalScript([](CWnd& dlg) { dlg.OnCommand(MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
    app->OnFileNew();
    // Cancelling creates nothing, so the Note document made before is still the one open.
    EXPECT_EQ(app->GetOpenDocumentCount(), 1);
}
