// Navigation of the profiler wizards: the buttons a page offers, and the previous page each page
// learns on the way through a sheet.
#include "profiler/app/doc_prop_sheet.h"
#include "profiler/app/pr_pg_doc.h"
#include "profiler/engine/prof_docs.h"
#include "resources/huel7/wizard_ids.h"
#include "tests/profiler/app/wizard_fixture.h"

#include <QPushButton>

namespace {

TEST(WizardNav, ButtonsFollowTheMaskThePreviousAndTheNextPage) {
    struct Case {
        DWORD mask;
        long long previous, next;
        DWORD flags;
        bool finish;
    } cases[] = {
        {3, -1, 0, WIZNAV_NEXT, false},
        {3, 9001, 0, WIZNAV_BACK | WIZNAV_NEXT, false},
        {3, 9001, 9004, WIZNAV_BACK | WIZNAV_NEXT, false},
        {3, 9001, -1, WIZNAV_BACK | WIZNAV_FINISH, true},
        {3, -1, -1, WIZNAV_FINISH, true},
        {7, -1, 0, WIZNAV_NEXT | WIZNAV_FINISH, false},
        {WIZNAV_NEXT, 9001, 0, WIZNAV_NEXT, false},
    };
    for (const Case& c : cases) {
        WizardSheetNav sheet;
        WizardPageNav page{c.next, c.previous, c.mask};
        const WizardButtons buttons = WizardArrive(sheet, page);
        EXPECT_EQ(buttons.flags, c.flags) << c.mask << " " << c.previous << " " << c.next;
        EXPECT_EQ(buttons.finish, c.finish) << c.mask << " " << c.previous << " " << c.next;
    }
}

using WizardSheetTest = WizardTest;

// A choice page (0: the plain page, 1: the open page), the plain page, which goes on to the open
// page, the open page, and the last page.
TEST_F(WizardSheetTest, BackReturnsAlongThePathTakenAndTheLastPageFinishes) {
    COutputProfDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    const long long table[] = {kPagePlain, kPageOpen};
    CPrPgRadio choice(kPageChoice);
    choice.m_nextTable = table;
    choice.m_nextTableSize = 2;
    choice.m_choice = 0;
    CPrPgDoc plain(kPagePlain), open(kPageOpen), last(kPageSave);
    plain.SetNextPage(kPageOpen);
    last.SetNextPage(-1);
    CDocPropSheet sheet(&doc, nullptr, 0);
    for (CPrPgDoc* page : {static_cast<CPrPgDoc*>(&choice), &plain, &open, &last}) sheet.AddPage(page);
    ASSERT_TRUE(sheet.Create());
    EXPECT_EQ(sheet.Nav().pendingPage, -1);
    auto* back = qobject_cast<QPushButton*>(sheet.GetDlgItemWidget(ID_WIZBACK));
    auto* next = qobject_cast<QPushButton*>(sheet.GetDlgItemWidget(ID_WIZNEXT));
    auto* finish = qobject_cast<QPushButton*>(sheet.GetDlgItemWidget(ID_WIZFINISH));
    EXPECT_FALSE(back->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    EXPECT_FALSE(finish->isVisible());

    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    EXPECT_EQ(sheet.GetActivePage(), &plain);
    EXPECT_EQ(plain.GetPreviousPage(), kPageChoice);
    EXPECT_TRUE(back->isEnabled());
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    EXPECT_EQ(sheet.GetActivePage(), &open);
    EXPECT_EQ(open.GetPreviousPage(), kPagePlain);

    // Reached by Back, the plain page keeps the page it learned.
    ASSERT_TRUE(sheet.PressButton(PSBTN_BACK));
    EXPECT_EQ(sheet.GetActivePage(), &plain);
    EXPECT_EQ(plain.GetPreviousPage(), kPageChoice);
    ASSERT_TRUE(sheet.PressButton(PSBTN_BACK));
    EXPECT_EQ(sheet.GetActivePage(), &choice);
    EXPECT_FALSE(back->isEnabled());

    // The other choice reaches the open page straight away, and Back goes straight back.
    choice.CheckRadioButton(IDC_WIZ_CHOICE, 1008, 1008);
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    EXPECT_EQ(sheet.GetActivePage(), &open);
    EXPECT_EQ(open.GetPreviousPage(), kPageChoice);
    ASSERT_TRUE(sheet.PressButton(PSBTN_BACK));
    EXPECT_EQ(sheet.GetActivePage(), &choice);

    // The page whose next is -1 offers Finish, with its text, in place of Next.
    choice.CheckRadioButton(IDC_WIZ_CHOICE, 1008, 1008);
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    EXPECT_EQ(sheet.GetActivePage(), &last);
    EXPECT_EQ(last.GetPreviousPage(), kPageOpen);
    EXPECT_TRUE(finish->isVisible());
    EXPECT_TRUE(finish->isEnabled());
    EXPECT_FALSE(next->isVisible());
    EXPECT_EQ(finish->text().toStdString(), LoadResString(IDS_WIZ_FINISH).c_str());
    ASSERT_TRUE(sheet.PressButton(PSBTN_FINISH));
    EXPECT_FALSE(sheet.IsWindow());
}

TEST_F(WizardSheetTest, ChoiceOutsideTheTableKeepsThePagesOwnNext) {
    const long long table[] = {kPagePlain};
    EXPECT_EQ(NextPageOfChoice(table, 1, 0, 0), kPagePlain);
    EXPECT_EQ(NextPageOfChoice(table, 1, -1, 0), 0);
    EXPECT_EQ(NextPageOfChoice(table, 1, 1, kPageSave), kPageSave);
    EXPECT_EQ(NextPageOfChoice(nullptr, 0, 0, -1), -1);
}

TEST_F(WizardSheetTest, DiscardAsksForEachModifiedDocument) {
    COutputProfDoc sheetDoc, ownDoc;
    ASSERT_TRUE(sheetDoc.OnNewDocument());
    ASSERT_TRUE(ownDoc.OnNewDocument());
    CPrPgDoc page(kPagePlain);
    CDocPropSheet sheet(&sheetDoc, nullptr, 0);
    sheet.AddPage(&page);
    EXPECT_TRUE(page.QueryDiscard());  // nothing modified, nothing asked

    page.SetOwnDocument(&ownDoc);
    ownDoc.SetModifiedFlag();
    sheetDoc.SetModifiedFlag();
    env.messages.Expect(IDS_WIZ_DISCARD, IDNO);
    EXPECT_FALSE(page.QueryDiscard());
    EXPECT_TRUE(ownDoc.IsModified());
    EXPECT_TRUE(sheetDoc.IsModified());
    // Yes for the page's own document drops the sheet's changes as well.
    env.messages.Expect(IDS_WIZ_DISCARD, IDYES);
    EXPECT_TRUE(page.QueryDiscard());
    EXPECT_FALSE(ownDoc.IsModified());
    EXPECT_FALSE(sheetDoc.IsModified());

    page.SetOwnDocument(nullptr);
    sheetDoc.SetModifiedFlag();
    env.messages.Expect(IDS_WIZ_DISCARD, IDYES);
    EXPECT_TRUE(page.QueryDiscard());
    EXPECT_FALSE(sheetDoc.IsModified());
    EXPECT_EQ(env.messages.Remaining(), 0u);
    EXPECT_EQ(env.messages.Asked().back().Icon(), MB_ICONQUESTION);
}

}  // namespace
