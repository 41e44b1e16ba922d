// The finish of the profiler wizards: the order of its steps over fake documents and steps, and the
// real save page over a printer document measured on a synthetic printer.
#include "profiler/app/wizard_finish.h"

#include <lcms2.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QMetaObject>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/progress.h"
#include "platform/ui/abort_box_wnd.h"
#include "profiler/app/doc_prop_sheet.h"
#include "profiler/app/pr_pg_save.h"
#include "profiler/engine/col_arr_grid.h"
#include "profiler/engine/data_docs.h"
#include "profiler/engine/icc_profile_gen.h"
#include "profiler/engine/prof_docs.h"
#include "resources/huel7/wizard_ids.h"
#include "tests/profiler/app/wizard_fixture.h"
#include "tests/profiler/engine/synthetic_printer.h"

namespace {

// A document of kind Base whose generation and writing the test decides and watches.
template <class Base>
class CFakeDoc : public Base {
public:
    // Points at the log of the steps object, so that document and steps write into one sequence
    // and their relative order can be checked. It must be set before Generate or WriteIcc runs,
    // since both use it without a null test.
    std::string* log = nullptr;
    bool generateResult = true;
    bool writeResult = true;
    int generations = 0;

    BOOL Generate(CProgress*, CProgress*) override {
        ++generations;
        *log += "generate,";
        // The state follows the result in both directions, so a failing run also clears an earlier
        // success. The base class is not called, which means a fake generation puts no blocks into
        // the profile.
        this->m_state.generated = generateResult ? 1 : 0;
        return generateResult;
    }
    BOOL WriteIcc() override {
        *log += "write,";
        return writeResult;
    }
};

// Records the steps that act and answers the questions from plain flags. RegenerateChecked and
// NoProfile leave no trace in the log, so the expected strings say nothing about when or how often
// they are asked.
class CFakeSteps : public IWizardFinishSteps {
public:
    // Keeps a reference, so the document has to outlive the steps. The tests declare the document
    // first for that reason, then point its log back at this object.
    explicit CFakeSteps(CProfDoc& doc) : m_doc(doc) {}
    std::string log;
    bool nameOk = true, regenerate = false, noProfile = false, generateOk = true, saveOk = true;

    void ApplyDescription() override { log += "describe,"; }
    bool CheckSaveName() override {
        log += "name,";
        return nameOk;
    }
    bool RegenerateChecked() override { return regenerate; }
    bool NoProfile() override { return noProfile; }
    // The document's generation stands first in the condition, so it runs and is logged even when
    // generateOk is false. In that case it has already marked the document as generated, and
    // RunWizardFinish has to take the mark back.
    bool GenerateUnderBox(CProfDoc& doc) override {
        // The box runs the document's own generation; a cancel fails it whatever that says.
        return doc.Generate(nullptr, nullptr) && generateOk;
    }
    bool SaveDocument() override {
        log += "save,";
        // Clearing the flag is what lets a second finish see an unchanged document and skip
        // generation. A failed save leaves the document modified.
        if (saveOk) m_doc.SetModifiedFlag(false);
        return saveOk;
    }
    void ExportMft(CCmykInputProfDoc&) override { log += "mft,"; }
    void ReleaseMonitorLink() override { log += "release,"; }
    void LoadMonitorLink() override { log += "load,"; }

private:
    CProfDoc& m_doc;
};

using WizardFinishTest = WizardTest;

TEST_F(WizardFinishTest, StepsRunInOrderAndEveryFailureShowsOneMessage) {
    struct Case {
        const char* what;
        bool generated, modified;
        // A plain function pointer is enough because the lambdas in the table capture nothing; all
        // they change comes in through the two parameters.
        void (*setup)(CFakeSteps&, CFakeDoc<COutputProfDoc>&);
        int result;
        const char* log;
        // Not the same as a result of -1: a refused name also returns -1, but without this
        // message.
        bool failureMessage;
    } cases[] = {
        {"new document", false, true, [](CFakeSteps&, CFakeDoc<COutputProfDoc>&) {}, 0,
         "describe,name,generate,save,write,", false},
        {"generated and unchanged", true, false, [](CFakeSteps&, CFakeDoc<COutputProfDoc>&) {}, 0,
         "describe,name,save,write,", false},
        {"generated, asked to generate again", true, false, [](CFakeSteps& s, CFakeDoc<COutputProfDoc>&) { s.regenerate = true; },
         0, "describe,name,generate,save,write,", false},
        {"refused name", false, true, [](CFakeSteps& s, CFakeDoc<COutputProfDoc>&) { s.nameOk = false; }, -1,
         "describe,name,", false},
        {"generation fails", false, true, [](CFakeSteps&, CFakeDoc<COutputProfDoc>& d) { d.generateResult = false; }, -1,
         "describe,name,generate,", true},
        {"generation cancelled", false, true, [](CFakeSteps& s, CFakeDoc<COutputProfDoc>&) { s.generateOk = false; }, -1,
         "describe,name,generate,", true},
        {"save fails", false, true, [](CFakeSteps& s, CFakeDoc<COutputProfDoc>&) { s.saveOk = false; }, -1,
         "describe,name,generate,save,", true},
        {"write fails", false, true, [](CFakeSteps&, CFakeDoc<COutputProfDoc>& d) { d.writeResult = false; }, -1,
         "describe,name,generate,save,write,", true},
        {"no profile", true, false, [](CFakeSteps& s, CFakeDoc<COutputProfDoc>&) { s.noProfile = true; }, 0,
         "describe,name,save,", false},
    };
    for (const Case& c : cases) {
        CFakeDoc<COutputProfDoc> doc;
        ASSERT_TRUE(doc.OnNewDocument());
        CFakeSteps steps(doc);
        doc.log = &steps.log;
        // Brings the document into the generated state through its own Generate, then wipes the
        // log and the count so that the case sees only what the finish does.
        if (c.generated) {
            doc.Generate(nullptr, nullptr);
            steps.log.clear();
            doc.generations = 0;
        }
        // Set after the preparation, so that the case alone decides whether the document counts as
        // modified. Together with the generated state this determines whether the finish
        // generates.
        doc.SetModifiedFlag(c.modified);
        c.setup(steps, doc);
        // The recorder is shared by all cases, so each one measures the growth of the count and
        // not its total.
        const size_t asked = env.messages.AskedCount();
        if (c.failureMessage) env.messages.Expect(IDS_WIZ_FAILED, IDOK);
        EXPECT_EQ(RunWizardFinish(doc, steps), c.result) << c.what;
        EXPECT_EQ(steps.log, c.log) << c.what;
        EXPECT_EQ(env.messages.AskedCount() - asked, c.failureMessage ? 1u : 0u) << c.what;
        if (c.failureMessage) {
            EXPECT_EQ(env.messages.Asked().back().Icon(), MB_ICONEXCLAMATION) << c.what;
        }
        // A failed or cancelled generation leaves nothing that counts as generated.
        if (c.log == std::string("describe,name,generate,") && c.failureMessage) {
            // The check covers two cases. In the failing one the fake itself sets 0; in the
            // cancelled one it sets 1, so the 0 found here must come from the finish.
            EXPECT_EQ(doc.GetState().generated, 0u) << c.what;
        }
    }
}

TEST_F(WizardFinishTest, NoProfileEmptiesTheProfileAndTheNextFinishGeneratesAgain) {
    CFakeDoc<COutputProfDoc> doc;
    ASSERT_TRUE(doc.OnNewDocument());
    CFakeSteps steps(doc);
    doc.log = &steps.log;
    // The fake generation adds no blocks, so without this tag the later count of 0 would prove
    // nothing.
    doc.GetProfile()->SetDescTag("old");
    ASSERT_GT(doc.GetProfile()->GetBlockCount(), 0);
    ASSERT_EQ(RunWizardFinish(doc, steps), 0);
    EXPECT_EQ(doc.generations, 1);
    // Finish again without changes generates nothing.
    steps.log.clear();
    ASSERT_EQ(RunWizardFinish(doc, steps), 0);
    EXPECT_EQ(steps.log, "describe,name,save,write,");

    // The document is generated and unmodified at this point, so the flag alone causes the
    // emptying. The count of generations staying at 1 shows that the profile is emptied without a
    // new run.
    steps.noProfile = true;
    ASSERT_EQ(RunWizardFinish(doc, steps), 0);
    EXPECT_EQ(doc.GetProfile()->GetBlockCount(), 0);
    EXPECT_EQ(doc.GetState().generated, 0u);
    EXPECT_EQ(doc.generations, 1);

    steps.noProfile = false;
    steps.log.clear();
    ASSERT_EQ(RunWizardFinish(doc, steps), 0);
    // The save before this left the document unmodified, so it is the cleared generated state that
    // forces the second generation.
    EXPECT_EQ(steps.log, "describe,name,generate,save,write,");
    EXPECT_EQ(doc.generations, 2);
}

TEST_F(WizardFinishTest, MonitorLinkIsReleasedWhileItsProfileIsWrittenAndCmykExportsItsTable) {
    {
        CFakeDoc<CMonitorProfDoc> doc;
        ASSERT_TRUE(doc.OnNewDocument());
        CFakeSteps steps(doc);
        doc.log = &steps.log;
        ASSERT_EQ(RunWizardFinish(doc, steps), 0);
        EXPECT_EQ(steps.log, "describe,name,generate,save,release,write,load,");
        // The link comes back even when writing failed.
        doc.writeResult = false;
        steps.log.clear();
        env.messages.Expect(IDS_WIZ_FAILED, IDOK);
        EXPECT_EQ(RunWizardFinish(doc, steps), -1);
        // There is no "generate" this time, because the first finish left the document generated
        // and unmodified. "load" still follows the write that failed.
        EXPECT_EQ(steps.log, "describe,name,save,release,write,load,");
    }
    {
        CFakeDoc<CCmykInputProfDoc> doc;
        ASSERT_TRUE(doc.OnNewDocument());
        CFakeSteps steps(doc);
        doc.log = &steps.log;
        ASSERT_EQ(RunWizardFinish(doc, steps), 0);
        // The table is exported after the save and before the profile is written. With noProfile
        // set, the log below ends at the save, so both the export and the write are left out.
        EXPECT_EQ(steps.log, "describe,name,generate,save,mft,write,");
        steps.noProfile = true;
        steps.log.clear();
        ASSERT_EQ(RunWizardFinish(doc, steps), 0);
        EXPECT_EQ(steps.log, "describe,name,save,");
    }
}

// The printer document of a synthetic chart. Its first generation's last stage (the inverse table)
// is cancelled through the box's Cancel button when cancelNext is set.
class CPrinterDoc : public COutputProfDoc {
public:
    // Works once: Generate clears it before it starts, so the next finish runs to its end without
    // the test resetting anything.
    bool cancelNext = false;
    int generations = 0;
    // Counts only the runs that begin with the generated state clear, whereas generations counts
    // every call. A run that is cancelled later is counted in both.
    int fullGenerations = 0;

    BOOL Generate(CProgress* progress, CProgress* second) override {
        ++generations;
        // Has to be read before the base class runs, since a successful generation sets the state.
        if (!GetState().generated) ++fullGenerations;
        if (!cancelNext || !progress) return COutputProfDoc::Generate(progress, second);
        cancelNext = false;
        s_clicked = false;
        // Replaces the first progress object with one on the same box that polls through the
        // callback below. It lives on the stack, which is enough because it is needed only during
        // the base class call.
        CProgress lastStage(progress->GetBox(), &ClickCancelThenPoll);
        return COutputProfDoc::Generate(&lastStage, second);
    }

private:
    // Called at each poll of that progress. The first call queues a click on Cancel, and every
    // call then goes through the real abort procedure, whose result is returned. The cancel thus
    // takes the same path as a user's.
    static int ClickCancelThenPoll(void* box, int code) {
        if (!s_clicked) {
            s_clicked = true;
            // The void pointer is turned back into CAbortBox first, because dynamic_cast needs a
            // class type to start from when it looks for the window side of the box.
            auto* window = dynamic_cast<CWnd*>(static_cast<CAbortBox*>(box));
            auto* cancel = window ? qobject_cast<QAbstractButton*>(window->GetDlgItemWidget(IDCANCEL)) : nullptr;
            // Queued, so the click is delivered when events are next processed and does not run
            // inside this call.
            if (cancel) QMetaObject::invokeMethod(cancel, "click", Qt::QueuedConnection);
        }
        return CAbortBox::AbortProc(box, code);
    }
    // Static because the callback is a plain function without an object. Generate resets it before
    // each run that is to be cancelled.
    static inline bool s_clicked = false;
};

class PrinterFinishTest : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        ASSERT_TRUE(doc.OnNewDocument());
        // Only starting sizes: the finish puts the settings' table sizes in their place, and the
        // first test checks those in the saved document.
        doc.SetClutSizes(5, 9, 9, 9, 9, 9);
        auto grid = std::make_unique<CColArrGrid>();
        ASSERT_TRUE(CSyntheticPrinter::MeasureChart(*grid, 4, 5));
        // The slot takes ownership of the grid. The cast is unchecked and relies on slot 1 holding
        // an XYZ colour grid document.
        static_cast<CXyzColorGridDoc*>(doc.GetSlot(1))->SetData(std::move(grid));
        doc.SetGridMeasured();
        doc.SetMediaRecord("Matt 180");
        // The tests look for the written profile and the PostScript file in these two settings
        // folders, so the document has to be pointed at them before a finish.
        doc.m_iccFolder = settings.GetPrinterFolder();
        doc.m_crdFolder = settings.GetPsRenderFolder();
    }
    // The wizard of one save page over the document, up and showing that page.
    struct Wizard {
        explicit Wizard(CPrinterDoc& doc) : sheet(&doc, nullptr, 0) {
            // A next page of -1 makes this the last page, so the sheet offers Finish at once.
            page.SetNextPage(-1);
            sheet.AddPage(&page);
        }
        // Declared before the sheet, so it is built first and destroyed last; the sheet refers to
        // the page and must not outlive it.
        CPrPgSave page{kPageSave};
        CDocPropSheet sheet;
    };
    std::string Icm() const { return BuildFileName(settings.GetPrinterFolder(), "Matt.icm").c_str(); }

    CPrinterDoc doc;
};

TEST_F(PrinterFinishTest, CancelInTheLastStageFailsThenAGoodRunWritesTheProfile) {
    doc.cancelNext = true;
    Wizard wizard(doc);
    ASSERT_TRUE(wizard.sheet.Create());
    // Not generated yet: no box asking to generate again.
    EXPECT_FALSE(wizard.page.GetDlgItemWidget(IDC_WIZ_REGENERATE)->isVisible());
    // The blanks around the name are deliberate: the files are expected as Matt.icm and
    // Matt.PrtProf, so the page has to trim the text.
    wizard.page.SetDlgItemText(IDC_WIZ_FILES, "  Matt ");
    wizard.page.SetDlgItemText(IDC_WIZ_DESCRIPTION, "Matt paper, 180 g");
    CEdit* description = wizard.page.GetDlgItemAs<CEdit>(IDC_WIZ_DESCRIPTION);
    // Marks the field as edited, the way typing would, so that the end of the test can check that
    // the finish clears the mark.
    description->SetModify(TRUE);

    env.messages.Expect(IDS_WIZ_FAILED, IDOK);
    // True only if the press succeeded and the window is gone. The check accepts either return
    // value of PressButton as long as the wizard is still open.
    EXPECT_FALSE(wizard.sheet.PressButton(PSBTN_FINISH) && !wizard.sheet.IsWindow());
    ASSERT_TRUE(wizard.sheet.IsWindow());  // the wizard stays on its page
    EXPECT_EQ(wizard.sheet.GetActivePage(), &wizard.page);
    EXPECT_EQ(doc.generations, 1);
    EXPECT_EQ(doc.GetState().generated, 0u);
    // Saving and writing both come after generation, so a cancelled run may leave neither the
    // profile nor the document on disk.
    EXPECT_FALSE(std::filesystem::exists(Icm()));
    EXPECT_FALSE(std::filesystem::exists(DocFile("Matt.PrtProf")));

    // The texts are not entered again; the page still holds them from the first attempt.
    ASSERT_TRUE(wizard.sheet.PressButton(PSBTN_FINISH));
    EXPECT_FALSE(wizard.sheet.IsWindow());
    EXPECT_EQ(env.messages.Remaining(), 0u);
    // This flag is static and so shared by every box; the cancelled run must not leave it set for
    // the next one.
    EXPECT_FALSE(CAbortBox::bUserAbort);
    // Both attempts began with the generated state clear: the first on a new document, the second
    // because the cancel left it at 0.
    EXPECT_EQ(doc.fullGenerations, 2);
    EXPECT_FALSE(doc.IsModified());
    // The control may have gone with its window, so IsWindow is asked before GetModify.
    EXPECT_FALSE(description->IsWindow() && description->GetModify());

    cmsHPROFILE profile = cmsOpenProfileFromFile(Icm().c_str(), "r");
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(cmsGetColorSpace(profile), cmsSigCmykData);
    char text[64] = {};
    cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", text, sizeof text);
    EXPECT_STREQ(text, "Matt paper, 180 g");
    cmsCloseProfile(profile);
    EXPECT_TRUE(std::filesystem::exists(BuildFileName(settings.GetPsRenderFolder(), "Matt.ps").c_str()));

    // The saved document: its name, the profiler's table sizes, generated.
    COutputProfDoc saved;
    ASSERT_TRUE(saved.OnOpenDocument(DocFile("Matt.PrtProf").c_str()));
    EXPECT_EQ(std::string(saved.GetProfileName().c_str()), "Matt");
    EXPECT_EQ(std::string(saved.GetDescription().c_str()), "Matt paper, 180 g");
    // Shows that the document was saved after generation, with the new state in the file.
    EXPECT_EQ(saved.GetState().generated, 1u);
    EXPECT_EQ(saved.GetSize(CDescDoc::kFromCmyk), unsigned(settings.GetFromCmykSize()));
    EXPECT_EQ(saved.GetSize(CDescDoc::kToCmyk), unsigned(settings.GetToCmykSize()));
    EXPECT_EQ(saved.GetSize(CDescDoc::kMonitor), unsigned(settings.GetMonitorSize()));
}

TEST_F(PrinterFinishTest, GeneratedDocumentIsWrittenAgainWithoutGeneratingUnlessAsked) {
    ASSERT_TRUE(doc.SetProfileName("Matt"));
    ASSERT_TRUE(doc.Generate(nullptr, nullptr));
    // Generated and unmodified together form the state in which a finish skips generation; naming
    // and generating the document may have marked it as changed.
    doc.SetModifiedFlag(false);
    const int before = doc.generations;
    {
        Wizard wizard(doc);
        ASSERT_TRUE(wizard.sheet.Create());
        EXPECT_TRUE(wizard.page.GetDlgItemWidget(IDC_WIZ_REGENERATE)->isVisible());
        CString name;
        wizard.page.GetDlgItemText(IDC_WIZ_FILES, name);
        EXPECT_EQ(std::string(name.c_str()), "Matt");
        // No replace question is expected here, because no document named Matt has been stored
        // yet.
        ASSERT_TRUE(wizard.sheet.PressButton(PSBTN_FINISH));
        EXPECT_FALSE(wizard.sheet.IsWindow());
    }
    EXPECT_EQ(doc.generations, before);
    EXPECT_TRUE(std::filesystem::exists(Icm()));
    EXPECT_TRUE(std::filesystem::exists(DocFile("Matt.PrtProf")));

    // Asked to generate again: the whole profile is made anew; the stored document exists, so
    // replacing it is asked first.
    Wizard wizard(doc);
    ASSERT_TRUE(wizard.sheet.Create());
    wizard.page.CheckDlgButton(IDC_WIZ_REGENERATE, BST_CHECKED);
    env.messages.Expect(IDS_WIZ_REPLACE, IDYES);
    ASSERT_TRUE(wizard.sheet.PressButton(PSBTN_FINISH));
    EXPECT_FALSE(wizard.sheet.IsWindow());
    // One run is the direct Generate at the top, the other the finish just made. The second counts
    // as full only because the finish cleared the generated state before calling Generate.
    EXPECT_EQ(doc.fullGenerations, 2);
    EXPECT_EQ(doc.GetState().generated, 1u);
}

TEST_F(PrinterFinishTest, NoProfileSavesAnEmptyProfileAndWritesNothingUntilTheFlagIsGone) {
    ASSERT_TRUE(doc.SetProfileName("Matt"));
    // The flag lives in the shared application context, not in the document. The fixture rebuilds
    // that context for each test, so the setting does not leak.
    AfxGetProfilerContext().noProfile = 1;
    {
        Wizard wizard(doc);
        ASSERT_TRUE(wizard.sheet.Create());
        ASSERT_TRUE(wizard.sheet.PressButton(PSBTN_FINISH));
        EXPECT_FALSE(wizard.sheet.IsWindow());
    }
    EXPECT_EQ(doc.generations, 0);
    EXPECT_FALSE(std::filesystem::exists(Icm()));
    COutputProfDoc saved;
    // The document file exists although no profile was written: this path still saves and leaves
    // out only the writing.
    ASSERT_TRUE(saved.OnOpenDocument(DocFile("Matt.PrtProf").c_str()));
    EXPECT_EQ(saved.GetState().generated, 0u);
    EXPECT_EQ(saved.GetProfile()->GetBlockCount(), 0);

    AfxGetProfilerContext().noProfile = 0;
    Wizard wizard(doc);
    ASSERT_TRUE(wizard.sheet.Create());
    // The first wizard has already stored Matt.PrtProf, so saving under the same name asks for
    // permission to replace it.
    env.messages.Expect(IDS_WIZ_REPLACE, IDYES);
    ASSERT_TRUE(wizard.sheet.PressButton(PSBTN_FINISH));
    EXPECT_FALSE(wizard.sheet.IsWindow());
    EXPECT_EQ(doc.fullGenerations, 1);
    EXPECT_TRUE(std::filesystem::exists(Icm()));
}

TEST_F(PrinterFinishTest, CancelAfterEditingTheDescriptionAsksFirst) {
    // Clears whatever SetUp left behind, so that only the edited description can bring up the
    // question.
    doc.SetModifiedFlag(false);
    Wizard wizard(doc);
    ASSERT_TRUE(wizard.sheet.Create());
    wizard.page.SetDlgItemText(IDC_WIZ_DESCRIPTION, "Edited");
    wizard.page.GetDlgItemAs<CEdit>(IDC_WIZ_DESCRIPTION)->SetModify(TRUE);
    env.messages.Expect(IDS_WIZ_DISCARD, IDNO);
    // PressButton returns true even when the answer is No, so only IsWindow tells whether the
    // wizard closed.
    ASSERT_TRUE(wizard.sheet.PressButton(PSBTN_CANCEL));
    EXPECT_TRUE(wizard.sheet.IsWindow());
    // The text has reached the document although the user stayed, and the document counts as
    // modified. That is why the second Cancel asks again; Yes then clears the flag.
    EXPECT_EQ(std::string(doc.GetDescription().c_str()), "Edited");
    env.messages.Expect(IDS_WIZ_DISCARD, IDYES);
    ASSERT_TRUE(wizard.sheet.PressButton(PSBTN_CANCEL));
    EXPECT_FALSE(wizard.sheet.IsWindow());
    EXPECT_FALSE(doc.IsModified());
}

}  // namespace
