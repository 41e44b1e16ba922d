// The job document in a program with a main frame: the sheet check posted after a load, and the adapted
// copy that replaces a job too wide for the sheet.
#include "platform/ui/doc_template.h"
#include "platform/ui/mdi_child_wnd.h"
#include "platform/ui/mdi_frame_wnd.h"
#include "platform/ui/view.h"
#include "platform/ui/win_app.h"
#include "resources/qvui7/job_doc_ids.h"
#include "tests/app/job_fixtures.h"
#include "tests/support/qt/pump_events.h"

#include <QApplication>
#include <QPointer>

namespace {

// The fixture builds a small application with a main frame and a document template that ties
// CJobDoc to a test child frame and view. Tests open or create jobs through the application, then
// pump events so that posted work runs. The view records the update hints it receives, and the
// recorder supplies the answers to questions and counts them. An expected answer must be
// registered before the step that asks the question. TearDown destroys the frames before it
// releases the application.
class CJobTestView : public CView {
    DECLARE_DYNCREATE(CJobTestView)
public:
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM hint, CObject*) override { hints.push_back(hint); }
    std::vector<LPARAM> hints;
};
IMPLEMENT_DYNCREATE(CJobTestView, CView)

class CJobTestChild : public CMDIChildWnd {
    DECLARE_DYNCREATE(CJobTestChild)
};
IMPLEMENT_DYNCREATE(CJobTestChild, CMDIChildWnd)

class CJobTestFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CJobTestFrame)
};
IMPLEMENT_DYNCREATE(CJobTestFrame, CMDIFrameWnd)

class CJobTestApp : public CWinApp {
public:
    CJobTestApp() : CWinApp("Layout Test") {}
};

void Pump() { PumpEvents(); }

}  // namespace

class JobFrameTest : public JobDocTest {
protected:
    void SetUp() override {
        JobDocTest::SetUp();
        // A function-local static runs its initialiser once per process, so the bundle is added
        // once and later tests reuse the result.
        static const bool added = AfxGetResourceChain().AddFile(CALDERINE_JOB_FRAME_BUNDLE);
        ASSERT_TRUE(added);
        AfxInstallMessageHooks();
        app = std::make_unique<CJobTestApp>();
        app->InitApplication();
        jobs = new CMultiDocTemplate(200, RUNTIME_CLASS(CJobDoc), RUNTIME_CLASS(CJobTestChild),
                                     RUNTIME_CLASS(CJobTestView));
        app->AddDocTemplate(jobs);
        frame = new CJobTestFrame;
        ASSERT_TRUE(frame->LoadFrame(201));
        app->m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        // Destroying one frame can delete other widgets in this list. A QPointer turns null when
        // its widget goes, and the loop below skips those.
        std::vector<QPointer<QWidget>> tops;
        for (QWidget* w : QApplication::topLevelWidgets()) tops.emplace_back(w);
        for (const QPointer<QWidget>& w : tops)
            if (CWnd* wnd = w ? CWnd::FromHandlePermanent(w) : nullptr; wnd && wnd->IsFrameWnd()) wnd->DestroyWindow();
        // Lets work posted by the destruction run while the application still exists.
        Pump();
        app.reset();
        JobDocTest::TearDown();
    }

    std::vector<CJobDoc*> Jobs() const {
        std::vector<CJobDoc*> docs;
        POSITION pos = jobs->GetFirstDocPosition();
        while (pos) docs.push_back(dynamic_cast<CJobDoc*>(jobs->GetNextDoc(pos)));
        return docs;
    }
    // Returns the first view only, or null when the document has none.
    CJobTestView* ViewOf(CJobDoc* doc) {
        POSITION pos = doc->GetFirstViewPosition();
        return pos ? dynamic_cast<CJobTestView*>(doc->GetNextView(pos)) : nullptr;
    }

    std::unique_ptr<CJobTestApp> app;
    CMultiDocTemplate* jobs = nullptr;
    CJobTestFrame* frame = nullptr;
};

TEST_F(JobFrameTest, AnOpenedJobIsRescaledAndCheckedOnceItIsInPlace) {
    const std::string path = home.dir().file("fine.qvj");
    // The job is saved at resolution 200 and opened under a default of 100, so its width becomes
    // 2400 * 100 / 200 = 1200. That is more than the default sheet width of 1000, which brings up
    // the question.
    CJobDoc::SetNewJobDefaults(CSize(2400, 0), 200.0);
    {
        CJobDoc fine;
        // The document lives on the stack, so the framework must not delete it.
        fine.m_bAutoDelete = FALSE;
        ASSERT_TRUE(fine.OnSaveDocument(path.c_str()));
    }
    CJobDoc::SetNewJobDefaults(CSize(1000, 600), 100.0);

    auto* doc = dynamic_cast<CJobDoc*>(app->OpenDocumentFile(path.c_str()));
    ASSERT_NE(doc, nullptr);
    // Opening alone asks nothing, since the check waits for the event loop.
    EXPECT_EQ(recorder.AskedCount(), 0u);
    CJobTestView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    // Drops the hints received while opening, so that hints[0] is the first one sent by the posted
    // check.
    view->hints.clear();

    recorder.Expect(IDS_ASK_SHEET_SIZE, IDNO);
    Pump();
    EXPECT_EQ(recorder.AskedCount(), 1u);
    EXPECT_EQ(doc->GetLayout().GetResolution(), 100.0);
    // No keeps the rescaled width of 1200 even though it exceeds the default sheet.
    EXPECT_EQ(doc->GetLayout().GetSheetWidth(), 1200);
    ASSERT_FALSE(view->hints.empty());
    EXPECT_EQ(view->hints[0], LPARAM(CJobDoc::HINT_LAYOUT));
}

TEST_F(JobFrameTest, YesToATooWideJobLeavesOnlyItsAdaptedCopy) {
    app->OnFileNew();
    ASSERT_EQ(Jobs().size(), 1u);
    CJobDoc* wide = Jobs()[0];
    // The title is copied now because the wide job is gone by the time it is compared. After the
    // pump, its pointer is only compared and never followed.
    const CString title = wide->GetTitle();
    // The item starts at 900 and is 300 wide, so it ends at 1200, past the 1000 the copy has to
    // fit.
    wide->AddItems(CSelection(NewPlaced(900, 0, 300, 200), 0));
    wide->SetModifiedFlag(FALSE);

    recorder.Expect(IDS_ASK_ADAPT_AFTER_LOAD, IDYES);
    // The result is FALSE even though the answer is yes. The exchange of the two jobs is checked
    // only after the pump.
    EXPECT_FALSE(wide->CheckSheetSize(TRUE, FALSE));
    Pump();

    const std::vector<CJobDoc*> left = Jobs();
    ASSERT_EQ(left.size(), 1u);
    CJobDoc* copy = left[0];
    EXPECT_NE(copy, wide);
    EXPECT_EQ(copy->GetTitle(), LoadResString(IDS_ADAPTED_JOB) + title);
    EXPECT_TRUE(copy->IsModified());
    const CLayoutRect extent = copy->GetLayout().GetExtent();
    EXPECT_LE(extent.right, 1000);
    EXPECT_EQ(copy->GetLayout().GetSheet(0)->GetCount(), 1);
    EXPECT_EQ(recorder.AskedCount(), 1u);
}
