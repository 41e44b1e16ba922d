/*
 * Drives the print queue window from seeded spool files to the lists, commands, messages and
 * printed output. The fixture installs replaceable services for messages, metrics and timers, and
 * Open registers a queue, opens its document and picks up the frame and view. A test seeds the
 * spool folder first, because it reads the lists as soon as Open returns. It then sends commands,
 * drags jobs or advances the fake clock, and compares the list texts with what the state file
 * should now hold. TearDown takes the window and the application down before it withdraws the
 * services.
 */
#include "queue/app/main_frame.h"
#include "queue/app/queue_doc.h"
#include "queue/app/queue_ids.h"
#include "queue/app/queue_view.h"

#include "platform/base/ini_file.h"
#include "platform/base/message_service.h"
#include "platform/ports/port_manager.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/menu.h"
#include "platform/ui/metrics_service.h"
#include "platform/ui/timer_service.h"
#include "platform/ui/win_app.h"
#include "queue/queue_registry.h"
#include "tests/queue/queue_fixture.h"
#include "tests/support/program_bundle.h"
#include "tests/support/temp_dir.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>

namespace {

class CQueueTestApp : public CWinApp {
public:
    CQueueTestApp() : CWinApp("Print Queue") {}
};

class QueueViewTest : public ::testing::Test {
protected:
    // The services are in place before the application is initialised and before a document can be
    // opened. A failed assertion here keeps the test body from running.
    void SetUp() override {
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvqueue7", &error)) << error.c_str();
        AfxSetMetrics(std::make_unique<CFixedMetricsService>());
        recorder.AcknowledgeOkBoxes(true);
        // The previous service is kept so that TearDown can put it back. The recorder is a member
        // of the fixture and must not stay installed after it.
        previous = SetMessageService(&recorder);
        auto timers = std::make_unique<CFakeTimerService>();
        // Keeps a plain pointer before ownership moves to the framework. It is valid until
        // TearDown resets the timer service. The local variable hides the member, hence the
        // explicit this.
        this->timers = timers.get();
        AfxSetTimerService(std::move(timers));
        AfxInstallMessageHooks();
        app = std::make_unique<CQueueTestApp>();
        app->InitApplication();
        // The template creates documents through their runtime class, with no constructor
        // arguments, so they get their services this way. This must happen before the first
        // document is opened.
        CQueueDoc::SetServices(&registry, &ports, &settings);
        app->AddDocTemplate(new CSingleDocTemplate(IDR_QUEUE, RUNTIME_CLASS(CQueueDoc), RUNTIME_CLASS(CMainFrame),
                                                   RUNTIME_CLASS(CQueueView)));
    }
    void TearDown() override {
        // The window goes first, and pending Qt events are handled while the application object
        // still exists.
        if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        QApplication::processEvents();
        app.reset();
        // The pointers refer to members of this fixture, so they are withdrawn before those
        // members are destroyed.
        CQueueDoc::SetServices(nullptr, nullptr, nullptr);
        AfxSetTimerService(nullptr);
        SetMessageService(previous);
        AfxSetMetrics(nullptr);
    }

    // Opens the queue (a monitor unless a port is given) on the seeded spool folder.
    void Open(bool monitor = true) {
        // A local queue prints to a port, here one that writes to out.prn in the test's home
        // folder. A monitor is registered with an empty port name.
        if (!monitor) {
            ASSERT_EQ(ports.AddPort("Out", {"File", CString(home.dir().file("out.prn")), "", 2000}), ERROR_SUCCESS);
        }
        ASSERT_TRUE(registry.WriteQueue("Plotter", monitor, spool.Dir(), monitor ? "" : "Out"));
        // The queue is registered as Plotter, so the lookup has to succeed from the last part of
        // this path alone.
        doc = dynamic_cast<CQueueDoc*>(app->OpenDocumentFile("/somewhere/Plotter"));
        ASSERT_NE(doc, nullptr);
        frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        view = dynamic_cast<CQueueView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
        frame->ShowWindow(SW_SHOW);
        // Lets Qt show and lay out the window. The drag test needs real item rectangles and screen
        // positions.
        QApplication::processEvents();
    }
    QTreeWidget* List(JobListKind kind) const { return view->List(kind); }
    QString Cell(JobListKind kind, int row, int column) const {
        // A row that does not exist yields a null item. The marker text turns that into a failed
        // comparison instead of a crash.
        QTreeWidgetItem* item = List(kind)->topLevelItem(row);
        return item ? item->text(column) : QString("<none>");
    }
    QStringList Titles(JobListKind kind) const {
        QStringList titles;
        // The titles come in display order, so comparing them checks which jobs a list holds and
        // how they are sorted.
        for (int i = 0; i < List(kind)->topLevelItemCount(); ++i) titles << List(kind)->topLevelItem(i)->text(0);
        return titles;
    }
    // Selects the row and gives its list the focus.
    void Select(JobListKind kind, int row) {
        // The focus matters as much as the row, because job commands apply to the list that has
        // it.
        List(kind)->setFocus();
        List(kind)->setCurrentItem(List(kind)->topLevelItem(row));
        QApplication::processEvents();
    }
    bool Enabled(UINT id) {
        // Every query uses a fresh object, so the state of one command cannot leak into the next.
        CTestCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(frame, FALSE);
        return ui.m_bEnabled;
    }
    // SendMessage returns after the handler has run, so a test can check the lists on the next
    // line.
    void Command(UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }
    // Rewrites the state file so that a job appears part way through printing. Used before Open,
    // it lets the window find the job in that state without a printer running.
    void SetPrinting(LONG id, LONG copy, std::int64_t sent) {
        CQueueFile file(spool.Dir());
        ASSERT_EQ(file.LockAndRead(1000), kQueueDone);
        for (auto& job : file.Jobs()) {
            // Other jobs are written back as they were read. If no job has the id, the file keeps
            // its contents.
            if (job->GetId() != id) continue;
            // StartPrinting wants these three outputs, but only its effect on the job matters
            // here.
            LONG ignored;
            CString path;
            std::int64_t size;
            job->StartPrinting(ignored, path, size);
            while (job->GetCurrentCopy() < copy) job->NextCopy();
            // Set after the copies have been advanced, so the count belongs to the copy just
            // reached.
            job->SetBytesSent(sent);
        }
        // Writing and closing also ends the lock. The window could not read the file while it is
        // held.
        ASSERT_EQ(file.WriteAndClose(), kQueueDone);
    }

    // The order of the members matters. The store and the settings live in the home folder, the
    // registry uses the store, and the port manager uses both. Destruction runs in reverse, so
    // nothing outlives what it refers to.
    ScopedConfigHome home;
    CMessageRecorder recorder;
    IMessageService* previous = nullptr;
    CFakeTimerService* timers = nullptr;
    CRegistryStore store{home.dir().file("registry.txt")};
    CQueueRegistry registry{IDS_REGISTRY_KEY, kRegistryVersion, store};
    CPortManager ports{store, registry.GetPortsKeyPath()};
    CIniFile settings{home.dir().file("QvUser.ini").c_str()};
    SpoolFolder spool;
    std::unique_ptr<CQueueTestApp> app;
    // These point into objects owned by the framework and stay null until Open has found them.
    CQueueDoc* doc = nullptr;
    CMainFrame* frame = nullptr;
    CQueueView* view = nullptr;
};

TEST_F(QueueViewTest, JobLinesShowStatesSizesAndProgress) {
    spool.Seed({{1, kJobPrinting, kJobOwnsFile, 3, "anna", "a.jet", std::string(1000, 'a')},
                {2, kJobReady, kJobOwnsFile, 1, "ben", "b.jet", std::string(1536, 'b')},
                {3, kJobAdding},
                {4, kJobDone},
                {5, kJobError}});
    // 400 of the 1000 bytes of the second copy have been sent, which the progress column must show
    // as 40 percent.
    SetPrinting(1, 2, 400);
    Open();
    EXPECT_EQ(Cell(kPrintList, 0, 0), "Job 1");
    EXPECT_EQ(Cell(kPrintList, 0, 1), "Printing");
    EXPECT_EQ(Cell(kPrintList, 0, 2), "anna");
    EXPECT_EQ(Cell(kPrintList, 0, 4), "3");
    EXPECT_EQ(Cell(kPrintList, 0, 5), "Copy 2: 40%");
    // The state decides the list: Printing goes to the print list, Ready and Adding to the wait
    // list, Done and Error to the hold list.
    EXPECT_EQ(Titles(kWaitList), QStringList({"Job 2", "Job 3"}));
    EXPECT_EQ(Cell(kWaitList, 0, 1), "Ready");
    // 1536 bytes are one and a half kilobytes; the fraction is dropped.
    EXPECT_EQ(Cell(kWaitList, 0, 3), "1 KB");
    EXPECT_EQ(Cell(kWaitList, 1, 1), "Adding");
    EXPECT_EQ(Titles(kHoldList), QStringList({"Job 4", "Job 5"}));
    EXPECT_EQ(Cell(kHoldList, 1, 1), "Error");
    EXPECT_EQ(List(kPrintList)->headerItem()->text(5), "Progress");
    EXPECT_TRUE(List(kWaitList)->isHeaderHidden());
    // A monitor has no lamps and no offline command.
    EXPECT_TRUE(view->Lamp(0)->isHidden());
    EXPECT_FALSE(Enabled(ID_QUEUE_OFFLINE));
    EXPECT_EQ(QString::fromUtf8(frame->GetSafeHwnd()->windowTitle().toUtf8()), "Plotter - Print Queue Monitor");
}

TEST_F(QueueViewTest, CommandsActOnTheSelectionOfTheFocusedList) {
    spool.Seed({{1, kJobReady}, {2, kJobReady}, {3, kJobDone}});
    Open();
    // With nothing selected the job commands are off, while the properties stay available.
    EXPECT_FALSE(Enabled(ID_JOB_DELETE));
    EXPECT_FALSE(Enabled(ID_JOB_MOVE_UP));
    EXPECT_TRUE(Enabled(ID_PROPERTIES));

    Select(kWaitList, 1);
    EXPECT_TRUE(Enabled(ID_JOB_MOVE_UP));
    EXPECT_TRUE(Enabled(ID_JOB_DELETE));
    // Reprinting is for held jobs. The finished job further down gets it, this waiting one does
    // not.
    EXPECT_FALSE(Enabled(ID_JOB_REPRINT));
    Command(ID_JOB_MOVE_UP);
    EXPECT_EQ(Titles(kWaitList), QStringList({"Job 2", "Job 1"}));
    // The selection follows the job through the refresh.
    EXPECT_EQ(view->GetSelectedJob(), 2);

    Select(kHoldList, 0);
    EXPECT_TRUE(Enabled(ID_JOB_REPRINT));
    Command(ID_JOB_REPRINT);
    // The reprinted job leaves the hold list and joins the end of the wait list.
    EXPECT_EQ(Titles(kWaitList), QStringList({"Job 2", "Job 1", "Job 3"}));
    EXPECT_EQ(List(kHoldList)->topLevelItemCount(), 0);

    Select(kWaitList, 0);
    Command(ID_JOB_DELETE);
    EXPECT_EQ(Titles(kWaitList), QStringList({"Job 1", "Job 3"}));
}

TEST_F(QueueViewTest, DeletingAnotherUsersJobIsRefusedWithAMessage) {
    spool.Seed({{1, kJobReady, kJobOwnsFile, 1, "somebody-else"}});
    Open();
    Select(kWaitList, 0);
    // The expected box must be announced first, because it is raised and answered while the
    // command is still running.
    recorder.ExpectText("deleted by his owner", IDOK);
    Command(ID_JOB_DELETE);
    EXPECT_EQ(Titles(kWaitList), QStringList({"Job 1"}));
}

TEST_F(QueueViewTest, DraggingJobsBetweenTheLists) {
    spool.Seed({{1, kJobReady}, {2, kJobReady}, {3, kJobDone}, {4, kJobError}});
    Open();
    // A Ready job dropped on a held job: Done, before it.
    QTreeWidget* wait = List(kWaitList);
    QTreeWidget* hold = List(kHoldList);
    // Item rectangles are in viewport coordinates. Both points are taken before the drag begins,
    // while the rows are still in their seeded places.
    QPoint from = wait->visualItemRect(wait->topLevelItem(0)).center();
    QPoint onto = hold->visualItemRect(hold->topLevelItem(0)).center();
    QTest::mousePress(wait->viewport(), Qt::LeftButton, {}, from);
    // A move event names no changed button but reports the left one as held. The 20 pixels exceed
    // Qt's default drag distance of 10.
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(0, 20)), QPointF(wait->viewport()->mapToGlobal(from + QPoint(0, 20))),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(wait->viewport(), &move);
    ASSERT_TRUE(view->IsDragging());
    // The drop is delivered by a direct call with the target widget and a screen position. That
    // position lies on Job 3, so Job 1 lands in front of it.
    view->EndDrag(hold->viewport(), hold->viewport()->mapToGlobal(onto));
    EXPECT_EQ(Titles(kHoldList), QStringList({"Job 1", "Job 3", "Job 4"}));
    EXPECT_EQ(Cell(kHoldList, 0, 1), "Done");

    // An Error job dropped on the empty area of the wait list: Ready at the tail.
    view->BeginDrag(kHoldList, 4);
    // The point lies 2 pixels above the bottom edge, below the last row, so no job is hit and the
    // dropped one goes to the end. BeginDrag was given the job's id, since the hold list has only
    // three rows.
    view->EndDrag(wait->viewport(), wait->viewport()->mapToGlobal(QPoint(5, wait->viewport()->height() - 2)));
    EXPECT_EQ(Titles(kWaitList), QStringList({"Job 2", "Job 4"}));
    EXPECT_EQ(Cell(kWaitList, 1, 1), "Ready");

    // Onto the print list: nothing.
    view->BeginDrag(kWaitList, 2);
    // The print list takes no drops, so Job 2 keeps its place at the head of the wait list.
    view->EndDrag(List(kPrintList)->viewport(), List(kPrintList)->viewport()->mapToGlobal(QPoint(5, 5)));
    EXPECT_EQ(Titles(kWaitList), QStringList({"Job 2", "Job 4"}));
}

TEST_F(QueueViewTest, ABusyStateFileKeepsTheLines) {
    spool.Seed({{1, kJobReady}, {2, kJobDone}});
    Open();
    Select(kWaitList, 0);
    // Holds the lock that the window needs for reading. The refresh has to give up and keep the
    // old lines and the selection, rather than show empty lists.
    CQueueFile holder(spool.Dir());
    ASSERT_EQ(holder.LockAndRead(1000), kQueueDone);
    view->RefreshLists();
    EXPECT_EQ(Titles(kWaitList), QStringList({"Job 1"}));
    EXPECT_EQ(view->GetSelectedJob(), 1);
    // Releases the state file before TearDown closes the window.
    holder.CloseStateFile();
}

TEST_F(QueueViewTest, ALocalQueuePrintsOnTheTimerAndSwitchesOffline) {
    spool.Seed({{1, kJobReady, kJobOwnsFile, 1, nullptr, "a.jet", "print data"}});
    Open(false);
    EXPECT_FALSE(view->Lamp(0)->isHidden());
    EXPECT_TRUE(Enabled(ID_QUEUE_OFFLINE));
    EXPECT_EQ(QString::fromUtf8(frame->GetSafeHwnd()->windowTitle().toUtf8()), "Plotter - Print Queue");
    // The fake clock moves only through Advance, so the queue's timer fires here and not by chance
    // during the checks.
    timers->Advance(3000);
    // The output arrives in real time, not on the fake clock. The loop polls the file for up to
    // 100 * 20 ms, 2 seconds, and keeps Qt's events running meanwhile.
    for (int i = 0; i < 100 && ReadWholeFile(home.dir().file("out.prn")) != "print data"; ++i) QTest::qWait(20);
    EXPECT_EQ(ReadWholeFile(home.dir().file("out.prn")), "print data");
    EXPECT_NE(doc->GetStatusText().Find(" available"), -1);
    // The same command switches both ways: the first call takes the queue offline, the second
    // brings it back.
    Command(ID_QUEUE_OFFLINE);
    EXPECT_EQ(doc->GetOnlineState(), 0);
    Command(ID_QUEUE_OFFLINE);
    EXPECT_EQ(doc->GetOnlineState(), 1);
}

TEST_F(QueueViewTest, ClosingWhilePrintingAsksFirst) {
    // A FIFO nobody reads: the send blocks until its write time-out.
    const std::string fifo = home.dir().file("out.prn");
    // The FIFO is created under the name that Open gives to the port, so it must exist before the
    // queue is opened.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening for reading without blocking succeeds even with no writer yet. Keeping this end open
    // lets the port open the FIFO for writing.
    int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // One mebibyte is more than a pipe buffers by default, so the send cannot finish while nobody
    // reads.
    spool.Seed({{1, kJobReady, kJobOwnsFile, 1, nullptr, "a.jet", std::string(1 << 20, 'x')}});
    Open(false);
    // Nothing is printing yet, so closing is allowed without a question.
    EXPECT_TRUE(doc->SaveModified());
    timers->Advance(3000);
    // Waits up to a second for the job to start. Without this the question below might not be
    // asked at all.
    for (int i = 0; i < 100 && doc->GetPrinter()->IsIdle(); ++i) QTest::qWait(10);
    ASSERT_FALSE(doc->GetPrinter()->IsIdle());
    // Answering No must keep the document open, and answering Yes must let it close.
    recorder.Expect(IDS_ASK_ABORT, IDNO);
    EXPECT_FALSE(doc->SaveModified());
    recorder.Expect(IDS_ASK_ABORT, IDYES);
    EXPECT_TRUE(doc->SaveModified());
    // Ends the blocked send before the reading end is closed and the fixture is taken down.
    doc->GetPrinter()->Stop();
    ::close(reader);
}

TEST_F(QueueViewTest, PrintThreadErrorsAreShownByTheWindow) {
    spool.Seed({});
    Open(false);
    // The record is allocated on the heap because it travels as a message parameter. The test does
    // not touch it after sending.
    auto* record = new CQueuePrinterError{"Net", 1225};
    // The message has three lines: the port that failed, the error number and the system's text
    // for that number.
    recorder.ExpectText("Cannot open port \"Net\".\nError 1225\nThe remote computer refused the connection.", IDOK);
    view->SendMessage(WM_QUEUE_THREAD_ERROR, kErrorOpenPort, LPARAM(record));
    EXPECT_EQ(recorder.Asked().size(), 1u);
}

TEST_F(QueueViewTest, TheFrameBarsAndTheirMenu) {
    auto popups = std::make_unique<CScriptedPopupMenuService>();
    // The plain pointer is taken before ownership moves to the framework, so the recorded menus
    // can still be read.
    CScriptedPopupMenuService* menus = popups.get();
    AfxSetPopupMenuService(std::move(popups));
    // The main settings file of the installation asks for the standard tool bar.
    ASSERT_EQ(store.CreateKey(registry.GetBaseKey() + "\\Setup"), ERROR_SUCCESS);
    // The installation folder is redirected to the test's home, where the settings file is written
    // next. Both must be in place before Open, since the frame's bar style is checked right after
    // it.
    ASSERT_EQ(store.SetString(registry.GetBaseKey() + "\\Setup", "InstallDir", home.dir().path().c_str()), ERROR_SUCCESS);
    WriteWholeFile(home.dir().file("Orva.ini"), "[General]\nFlatBars=0\n");
    spool.Seed({{1, kJobReady}});
    Open();
    EXPECT_FALSE(frame->UsesFlatBar());
    ASSERT_NE(frame->GetStatusBar().GetSafeHwnd(), nullptr);

    // A right click on the status bar offers the bar toggles.
    menus->Dismiss();
    MSG press;
    press.hwnd = frame->GetStatusBar().GetSafeHwnd();
    press.message = WM_RBUTTONDOWN;
    press.pt = CPoint(20, 20);
    // The frame gets the click directly, since no message loop runs here to deliver it.
    frame->PreTranslateMessage(&press);
    ASSERT_EQ(menus->Requests().size(), 1u);
    std::vector<UINT> ids;
    for (const CMenuItemRecord& item : menus->Requests()[0].items) ids.push_back(item.id);
    // The comparison covers the order and the number of items, so an extra entry would fail too.
    EXPECT_EQ(ids, (std::vector<UINT>{59392, 59393}));

    // The job count and the free space panes.
    timers->Advance(3000);
    // The pane texts are read only after the timer has fired and an idle pass has run.
    AfxRunIdle();
    CString jobs, free;
    frame->GetStatusBar().GetPaneText(1, jobs);
    frame->GetStatusBar().GetPaneText(2, free);
    EXPECT_EQ(jobs, "1 job(s) in the queue");
    EXPECT_NE(free.Find(" available"), -1);
    // Removes the scripted menu service again, as TearDown does not reset this one.
    AfxSetPopupMenuService(nullptr);
}

TEST_F(QueueViewTest, AQueueWithoutRegistryEntryIsNotOpened) {
    // No queue of this name was registered, so the user gets a message and the open yields no
    // document. The expectation is set again for the second name.
    recorder.ExpectText("is not properly configured", IDOK);
    EXPECT_EQ(app->OpenDocumentFile("Nowhere"), nullptr);
    recorder.ExpectText("is not properly configured", IDOK);
    EXPECT_EQ(app->OpenDocumentFile(".."), nullptr);
}

// The window with jobs, for reviewers: run on an X server of its own (see CMakeLists.txt).
TEST_F(QueueViewTest, DISABLED_Screenshot) {
    spool.Seed({{1, kJobPrinting, kJobOwnsFile, 3, "anna", "a.jet", std::string(100000, 'a')},
                {2, kJobReady, kJobOwnsFile, 1, "ben", "b.jet", std::string(1536, 'b')},
                {3, kJobReady, kJobOwnsFile, 2, "anna", "c.jet", std::string(250000, 'c')},
                {4, kJobDone},
                {5, kJobError}});
    // 40000 of 100000 bytes, so the picture shows a job at 40 percent.
    SetPrinting(1, 2, 40000);
    Open();
    frame->GetSafeHwnd()->resize(720, 420);
    timers->Advance(3000);
    AfxRunIdle();
    // Waits in real time so that pending layout and painting are done before the window is
    // grabbed.
    QTest::qWait(200);
    const char* dir = std::getenv("CALDERINE_SCREENSHOT_DIR");
    // The run fails rather than guessing a folder when the variable is not set.
    ASSERT_NE(dir, nullptr);
    // Creates missing parent folders too and accepts one that already exists.
    QDir().mkpath(dir);
    ASSERT_TRUE(frame->GetSafeHwnd()->grab().save(QString(dir) + "/qvqueue7_queue.png"));
}

}  // namespace
