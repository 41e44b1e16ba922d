// The page that chooses between a new and a stored document: the list of stored documents of the
// kind, the description of the chosen one, and the choice that remembers the selection.
#include "profiler/app/pr_pg_open.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include <filesystem>

#include "profiler/app/doc_prop_sheet.h"
#include "profiler/engine/prof_docs.h"
#include "resources/huel7/wizard_ids.h"
#include "tests/profiler/app/wizard_fixture.h"

namespace {

// Member order matters here: the sheet takes pointers to doc, page and after, so it is declared
// last, built last and destroyed first. The table stands before the page for the same reason,
// since m_nextTable only points at it.
class OpenPageTest : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        for (const char* name : {"Matt", "Gloss"}) Store(name, std::string(name) + " paper");
        // Besides the two good documents the folder holds decoys that test the listing: another
        // extension, a directory with the right extension and a document of another kind. None of
        // these may be listed. Damaged.PrtProf has the right extension but no document inside, and
        // it is still listed, because the expected list goes by file name and not by content.
        WriteWholeFile(DocFile("notes.txt"), "x");
        WriteWholeFile(DocFile("Damaged.PrtProf"), "not a document");
        std::filesystem::create_directories(DocFile("Folder.PrtProf"));
        CScannerProfDoc other;
        ASSERT_TRUE(other.OnNewDocument());
        ASSERT_TRUE(other.OnSaveDocument(DocFile("Scan.ScnProf").c_str()));
        ASSERT_TRUE(doc.OnNewDocument());
        page.m_nextTable = table;
        page.m_nextTableSize = 2;
        // Starts the page on the choice for a stored document, which is why the first test finds
        // the list enabled right after Create.
        page.m_choice = 1;
        sheet.AddPage(&page);
        sheet.AddPage(&after);
    }
    void Store(const char* name, const std::string& description) {
        COutputProfDoc stored;
        ASSERT_TRUE(stored.OnNewDocument());
        stored.SetDescription(description.c_str());
        ASSERT_TRUE(stored.OnSaveDocument(DocFile(std::string(name) + ".PrtProf").c_str()));
    }
    QComboBox* List() { return qobject_cast<QComboBox*>(page.GetDlgItemWidget(IDC_WIZ_FILES)); }
    QString Description() { return qobject_cast<QLineEdit*>(page.GetDlgItemWidget(IDC_WIZ_DESCRIPTION))->text(); }
    // Setting the index from code does not emit activated, which Qt keeps for choices made by the
    // user, so the signal is invoked by hand. The direct connection runs the page's handler before
    // Choose returns, and the checks can follow at once.
    void Choose(int index) {
        List()->setCurrentIndex(index);
        QMetaObject::invokeMethod(List(), "activated", Qt::DirectConnection, Q_ARG(int, index));
    }
    void Click(int id) { qobject_cast<QAbstractButton*>(page.GetDlgItemWidget(id))->click(); }

    const long long table[2] = {kPagePlain, kPagePlain};
    COutputProfDoc doc;
    CPrPgRadioOpen page{kPageOpen};
    CPrPgDoc after{kPagePlain};
    CDocPropSheet sheet{&doc, nullptr, 0};
};

TEST_F(OpenPageTest, ListsTheStoredDocumentsOfTheKindAndShowsTheChosenOnesDescription) {
    ASSERT_TRUE(sheet.Create());
    QStringList shown;
    for (int i = 0; i < List()->count(); ++i) shown << List()->itemText(i);
    EXPECT_EQ(shown, (QStringList{"Damaged", "Gloss", "Matt"}));
    EXPECT_EQ(List()->currentIndex(), -1);
    EXPECT_TRUE(List()->isEnabled());

    Choose(2);
    EXPECT_EQ(Description(), "Matt paper");
    Choose(0);  // a file that is no document has no description
    EXPECT_EQ(Description(), "");
    Choose(1);
    EXPECT_EQ(Description(), "Gloss paper");

    // New clears the choice, the name and the description; Open brings the remembered one back.
    page.CheckRadioButton(IDC_WIZ_CHOICE, IDC_WIZ_CHOICE_OPEN, IDC_WIZ_CHOICE);
    Click(IDC_WIZ_CHOICE);
    EXPECT_EQ(List()->currentIndex(), -1);
    EXPECT_EQ(Description(), "");
    EXPECT_TRUE(page.m_name.IsEmpty());
    EXPECT_FALSE(List()->isEnabled());
    page.CheckRadioButton(IDC_WIZ_CHOICE, IDC_WIZ_CHOICE_OPEN, IDC_WIZ_CHOICE_OPEN);
    Click(IDC_WIZ_CHOICE_OPEN);
    // Index 1 is Gloss, the last entry passed to Choose before New cleared the list.
    EXPECT_EQ(List()->currentIndex(), 1);
    EXPECT_EQ(Description(), "Gloss paper");
    EXPECT_TRUE(List()->isEnabled());

    // New has emptied m_name, so the name must be fetched from the controls before opening.
    // OpenSelectedDocument goes by m_name, which the next test sets directly.
    ASSERT_TRUE(page.UpdateData(TRUE));
    EXPECT_EQ(std::string(page.m_name.c_str()), "Gloss");
    ASSERT_EQ(page.OpenSelectedDocument(), 1);
    EXPECT_EQ(std::string(doc.GetDescription().c_str()), "Gloss paper");
}

TEST_F(OpenPageTest, TypedDescriptionStaysAndOpeningNeedsANameAndLeaveToDropChanges) {
    ASSERT_TRUE(sheet.Create());
    page.SetDlgItemText(IDC_WIZ_DESCRIPTION, "Mine");
    // The modify flag marks the text as typed by the user. It is set after the text because a
    // QLineEdit drops its modified state when code sets the text.
    page.GetDlgItemAs<CEdit>(IDC_WIZ_DESCRIPTION)->SetModify(TRUE);
    Choose(2);
    EXPECT_EQ(Description(), "Mine");

    page.m_name.Empty();
    env.messages.Expect(IDS_WIZ_NO_NAME, IDOK);
    EXPECT_EQ(page.OpenSelectedDocument(), 0);
    doc.SetModifiedFlag();
    page.m_name = "Matt";
    // Answering No must leave the changed document alone. Answering Yes further down gets past the
    // question, but Damaged cannot be loaded, so the result is 0 there too.
    env.messages.Expect(IDS_WIZ_DISCARD, IDNO);
    EXPECT_EQ(page.OpenSelectedDocument(), 0);
    EXPECT_TRUE(doc.IsModified());
    page.m_name = "Damaged";
    env.messages.Expect(IDS_WIZ_DISCARD, IDYES);
    EXPECT_EQ(page.OpenSelectedDocument(), 0);
    EXPECT_EQ(env.messages.Remaining(), 0u);
}

TEST_F(OpenPageTest, NextFollowsTheChoiceTable) {
    // The two entries differ, unlike those of the fixture's table, so the test can tell which one
    // was used. Open is the second choice and takes entry 1, kPagePlain, the page named after; the
    // sheet has no kPageSave page.
    const long long toPlain[2] = {kPageSave, kPagePlain};
    page.m_nextTable = toPlain;
    ASSERT_TRUE(sheet.Create());
    page.CheckRadioButton(IDC_WIZ_CHOICE, IDC_WIZ_CHOICE_OPEN, IDC_WIZ_CHOICE_OPEN);
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    EXPECT_EQ(sheet.GetActivePage(), &after);
    EXPECT_EQ(after.GetPreviousPage(), kPageOpen);
}

}  // namespace
