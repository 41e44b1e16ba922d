// Commands of other programs: the parser's table with its quoting rules and blanks, and the commands run
// on a started program: each loaded job checked once, a failing command stopping the rest, titles,
// imports that keep an operator's unsaved changes marked, an empty job refusing to print, and busy
// while a modal dialog is up.
#include "app/dde_command.h"
#include "app/job_doc.h"
#include "app/main_frame.h"
#include "engine/abst_img.h"
#include "engine/job_layout.h"
#include "engine/job_tag_file.h"
#include "engine/placed_img.h"
#include "platform/image/write_tiff.h"
#include "platform/ui/mdi_child_wnd.h"
#include "resources/qvui7/job_doc_ids.h"
#include "tests/app/orva_fixture.h"

#include <QDialog>
#include <QTimer>

#include <algorithm>

namespace {

TEST(DdeCommandParse, FollowsThePrefixTableAndItsArgumentRules) {
    struct Case {
        const char* text;
        BOOL recognised;
        CDdeCommand::Type type;
        const char* argument;
        const char* second;
    };
    const Case cases[] = {
        {"[new()]", TRUE, CDdeCommand::New, "", ""},
        {"[new(\"Poster\")]", TRUE, CDdeCommand::New, "Poster", ""},
        {"[new(\"Poster)]", FALSE, CDdeCommand::None, "", ""},
        {"[new(Poster)]", FALSE, CDdeCommand::None, "", ""},
        {"[open(\"/jobs/a b.qvj\")]", TRUE, CDdeCommand::Open, "/jobs/a b.qvj", ""},
        {"[open(/jobs/a.qvj)]", FALSE, CDdeCommand::None, "", ""},
        {"[open(\")]", FALSE, CDdeCommand::None, "", ""},
        {"[save(\"/jobs/b.qvj\")]", TRUE, CDdeCommand::Save, "/jobs/b.qvj", ""},
        {"[import(\"/p.tif\",90)]", TRUE, CDdeCommand::Import, "/p.tif", "90"},
        {"[import(\"/p.tif\",0)]", TRUE, CDdeCommand::Import, "/p.tif", "0"},
        {"[import(\"/p.tif\")]", TRUE, CDdeCommand::Import, "/p.tif", ""},
        {"[import(\"\")]", FALSE, CDdeCommand::None, "", ""},
        {"[import(\"/p.tif)]", FALSE, CDdeCommand::None, "", ""},
        {"[import(/p.tif)]", FALSE, CDdeCommand::None, "", ""},
        {"[printenv(\"Proofer\")]", TRUE, CDdeCommand::PrintEnv, "Proofer", ""},
        {"[printenv(Proofer)]", FALSE, CDdeCommand::None, "", ""},
        {"[print(1)]", TRUE, CDdeCommand::Print, "1", ""},
        {"[print()]", TRUE, CDdeCommand::Print, "", ""},
        // The prefixes compare exactly: this is a print command whose argument happens to start "env(".
        {"[print(env(\"Proofer\"))]", TRUE, CDdeCommand::Print, "env(\"Proofer\")", ""},
        {"[quit()]", TRUE, CDdeCommand::Quit, "", ""},
        {"[quit(now)]", TRUE, CDdeCommand::Quit, "", ""},
        {"  [quit()]  ", TRUE, CDdeCommand::Quit, "", ""},
        {"[Quit()]", FALSE, CDdeCommand::None, "", ""},
        {"[quit()", FALSE, CDdeCommand::None, "", ""},
        {"[close()]", FALSE, CDdeCommand::None, "", ""},
        {"]", FALSE, CDdeCommand::None, "", ""},
        {"", FALSE, CDdeCommand::None, "", ""},
    };
    for (const Case& c : cases) {
        CDdeCommand command;
        EXPECT_EQ(command.Parse(c.text), c.recognised) << c.text;
        EXPECT_EQ(command.GetType(), c.type) << c.text;
        EXPECT_EQ(command.GetArgument().str(), c.argument) << c.text;
        EXPECT_EQ(command.GetSecondArgument().str(), c.second) << c.text;
    }
}

class DdeCommandTest : public OrvaAppTest {
protected:
    void SetUp() override {
        OrvaAppTest::SetUp();
        ASSERT_TRUE(Start());
        frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
        ASSERT_NE(frame, nullptr);
    }
    CJobDoc* ActiveJob() const {
        CMDIChildWnd* child = frame->MDIGetActive();
        return child ? dynamic_cast<CJobDoc*>(child->GetActiveDocument()) : nullptr;
    }
    std::vector<CJobDoc*> Jobs() const {
        std::vector<CJobDoc*> jobs;
        CList<CDocument*> documents;
        app->GetOpenDocuments(documents);
        for (POSITION pos = documents.GetHeadPosition(); pos;)
            if (auto* job = dynamic_cast<CJobDoc*>(documents.GetNext(pos))) jobs.push_back(job);
        return jobs;
    }
    // An empty job whose sheets are wider than the device prints (3000 pixels).
    std::string WideJob(const char* name) {
        const std::string path = files.file(name);
        CJobLayout layout(4000, 2000, 360.0);
        CJobTagFile file;
        EXPECT_TRUE(file.OpenForSave(path.c_str()));
        EXPECT_TRUE(layout.Save(file));
        EXPECT_TRUE(file.Close());
        return path;
    }
    std::string Tiff(const char* name) {
        const std::string path = files.file(name);
        CWriteTiff tiff(40, 20);
        EXPECT_TRUE(tiff.Open(3, 0, path.c_str(), 100, 100));
        for (int y = 0; y < 20; ++y) std::fill_n(tiff.lpRow(y), 40 * 3, BYTE(y * 10));
        EXPECT_NE(tiff.Close(), 0);
        return path;
    }
    BOOL Run(const std::string& text) {
        const BOOL result = frame->OnDDEExecute(text.c_str());
        PumpEvents();
        return result;
    }

    CMainFrame* frame = nullptr;
    TempDir files;
};

TEST_F(DdeCommandTest, EveryJobOpenedByOneStringIsCheckedOnceInItsOwnWindow) {
    const std::string a = WideJob("a.qvj"), b = WideJob("b.qvj");
    // Both are offered the device's sheet size, and both take it.
    messages.Expect(IDS_ASK_SHEET_SIZE, IDYES).Expect(IDS_ASK_SHEET_SIZE, IDYES);
    EXPECT_TRUE(Run("[open(\"" + a + "\")][open(\"" + b + "\")]"));
    EXPECT_EQ(messages.Remaining(), 0u);
    int checked = 0;
    for (CJobDoc* job : Jobs())
        if (job->GetPathName().Find(".qvj") >= 0) {
            ++checked;
            EXPECT_EQ(job->GetLayout().GetSheetWidth(), 3000) << job->GetPathName().c_str();
        }
    EXPECT_EQ(checked, 2);
}

TEST_F(DdeCommandTest, AFailingCommandStopsTheRestOfTheString) {
    // An unquoted path is no command of ours nor of the shell's: the quit after it never runs.
    EXPECT_FALSE(Run("[open(/nowhere.qvj)][quit()]"));
    EXPECT_TRUE(frame->IsWindowVisible());
    // An empty job does not print, and stops the string the same way.
    EXPECT_FALSE(Run("[new()][print(0)][quit()]"));
    EXPECT_TRUE(frame->IsWindowVisible());
    // Blank pieces between commands are dropped; blanks inside the brackets are ignored.
    EXPECT_TRUE(Run(" [new(\"Poster\")]  [ new() ] "));
    EXPECT_TRUE(app->IsUserInControl());
    EXPECT_FALSE(Run("[new(\"Poster)]"));
    const std::vector<CJobDoc*> jobs = Jobs();
    EXPECT_EQ(std::count_if(jobs.begin(), jobs.end(), [](CJobDoc* j) { return j->GetTitle() == "Poster"; }), 1);
    EXPECT_TRUE(Run(""));
    // No length limit of its own: a title of 600 characters arrives whole.
    const std::string title(600, 'T');
    EXPECT_TRUE(Run("[new(\"" + title + "\")]"));
    ASSERT_NE(ActiveJob(), nullptr);
    EXPECT_EQ(ActiveJob()->GetTitle().str(), title);
}

TEST_F(DdeCommandTest, AnImportTurnsOnRequestAndKeepsAnOperatorsChangesMarked) {
    const std::string picture = Tiff("p.tif");
    // Into a job made by the same string: turned, and left unmodified.
    ASSERT_TRUE(Run("[new()][import(\"" + picture + "\",90)]"));
    CJobDoc* made = ActiveJob();
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->GetCurrentItem(), nullptr);
    EXPECT_EQ(made->GetCurrentItem()->GetImage()->GetRotation(), 90);
    EXPECT_FALSE(made->IsModified());
    // Into the operator's job with unsaved changes: unturned, and still marked modified.
    made->SetModifiedFlag(TRUE);
    ASSERT_TRUE(Run("[import(\"" + picture + "\",0)]"));
    EXPECT_EQ(made->GetCurrentItem()->GetImage()->GetRotation(), 0);
    EXPECT_TRUE(made->IsModified());
    EXPECT_FALSE(Run("[import(\"" + files.file("missing.tif") + "\")]"));
}

TEST_F(DdeCommandTest, RequestsAreBusyWhileTheOperatorCannotActEither) {
    EXPECT_FALSE(frame->IsCommandBusy());
    frame->EnableWindow(FALSE);
    EXPECT_TRUE(frame->IsCommandBusy());
    EXPECT_FALSE(Run("[new(\"Busy\")]"));
    frame->EnableWindow(TRUE);

    QDialog modal;
    bool busyInside = false;
    BOOL ranInside = TRUE;
    QTimer::singleShot(0, &modal, [&] {
        busyInside = frame->IsCommandBusy();
        ranInside = frame->OnDDEExecute("[new(\"Busy\")]");
        modal.reject();
    });
    modal.exec();
    EXPECT_TRUE(busyInside);
    EXPECT_FALSE(ranInside);
    const std::vector<CJobDoc*> jobs = Jobs();
    EXPECT_TRUE(std::none_of(jobs.begin(), jobs.end(), [](CJobDoc* j) { return j->GetTitle() == "Busy"; }));
}

}  // namespace
