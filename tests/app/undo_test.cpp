/*
 * Commands are driven through Execute and then Commit or Cancel against a fake document, and
 * live-object counters show who deletes what and when. A committed command belongs to the
 * document's undo manager, a cancelled one waits as the document's pending command, so the tests
 * create them with plain new and never delete them. Item commands add a second level of ownership:
 * a dropped command deletes the items that are not in the document. The sub-image tests replace
 * two process-wide hooks, the lister and the item choice, and put them back afterwards. The
 * counters are static, so counts are compared with a value taken at the start of the test.
 */
#include "app/items_apply_cmd.h"
#include "app/items_cmd.h"
#include "app/sub_images.h"
#include "app/undo_manager.h"
#include "tests/app/command_fixtures.h"
#include "tests/support/program_bundle.h"

#include <gtest/gtest.h>

namespace {

// The undo manager owns the returned command. The pointer is good only until the command is
// dropped by the limit, by a commit after an undo, by Clear or with the document.
CountedCmd* Committed(FakeDoc& doc) {
    auto* cmd = new CountedCmd(&doc);
    cmd->Execute();
    cmd->Commit();
    return cmd;
}

TEST(UndoManager, LimitIsClampedAndTheOldestIsDropped) {
    // The limit is held between 1 and 100: 0 and -3 become 1, 101 becomes 100.
    for (auto [given, limit] : {std::pair{0, 1}, {-3, 1}, {4, 4}, {100, 100}, {101, 100}})
        EXPECT_EQ(CUndoManager(given).GetLimit(), limit) << given;

    const int before = CountedCmd::s_live;
    {
        FakeDoc doc(4);
        CUndoManager& undo = doc.GetUndoManager();
        for (int i = 0; i < 5; ++i) Committed(doc);
        // Five commits under a limit of 4 delete the first command, so four are alive.
        EXPECT_EQ(CountedCmd::s_live, before + 4);
        EXPECT_EQ(undo.GetUndoCount(), 4);
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(undo.Undo());
        EXPECT_FALSE(undo.Undo());
        // Undone commands move to the redo side and stay alive. They are deleted with the
        // document, which the count after the block confirms.
        EXPECT_EQ(undo.GetRedoCount(), 4);
    }
    EXPECT_EQ(CountedCmd::s_live, before);
}

TEST(UndoManager, ACommitAfterUndoClearsRedoAndStatesFollow) {
    const int before = CountedCmd::s_live;
    FakeDoc doc;
    CUndoManager& undo = doc.GetUndoManager();
    CountedCmd* first = Committed(doc);
    Committed(doc);
    EXPECT_EQ(first->GetState(), CUndoCmd::Done);
    EXPECT_TRUE(undo.Undo());
    EXPECT_TRUE(undo.Undo());
    EXPECT_TRUE(first->IsUndone());
    EXPECT_TRUE(undo.Redo());
    EXPECT_TRUE(first->IsDone());
    EXPECT_EQ(undo.GetRedoCount(), 1);
    // At this point one command is done and one undone. The commit deletes the undone one, so 2 -
    // 1 + 1 leaves two alive.
    Committed(doc);
    EXPECT_EQ(undo.GetRedoCount(), 0);
    EXPECT_FALSE(undo.Redo());
    EXPECT_EQ(CountedCmd::s_live, before + 2);
    // Clear deletes the done commands too, so first must not be used from here on.
    undo.Clear();
    EXPECT_EQ(CountedCmd::s_live, before);
    EXPECT_STREQ(undo.GetUndoName().c_str(), "");
}

TEST(UndoManager, NamesComeFromTheLanguageBundle) {
    CString error;
    ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
    FakeDoc doc;
    // The id 20519 gets its text from the bundle added above, so the bundle has to be in place
    // before a name is asked for.
    auto* cmd = new CountedCmd(&doc, 20519);
    cmd->Execute();
    cmd->Commit();
    EXPECT_STREQ(doc.GetUndoManager().GetUndoName().c_str(), "All printable files");
    doc.GetUndoManager().Undo();
    EXPECT_STREQ(doc.GetUndoManager().GetRedoName().c_str(), "All printable files");
    EXPECT_STREQ(doc.GetUndoManager().GetUndoName().c_str(), "");
}

TEST(EndCommand, APendingCommandLivesUntilTheNextEndAndACancelTwiceKeepsIt) {
    const int before = CountedCmd::s_live;
    {
        FakeDoc doc;
        auto* cancelled = new CountedCmd(&doc);
        cancelled->Execute();
        cancelled->Cancel();
        // Cancel only parks the command with the document. That lets a command cancel itself from
        // one of its own methods and still return through a live object.
        EXPECT_EQ(doc.GetPendingCommand(), cancelled);
        cancelled->Cancel();  // a second Cancel must not delete the command under itself
        EXPECT_EQ(doc.GetPendingCommand(), cancelled);
        EXPECT_EQ(cancelled->GetState(), CUndoCmd::Cancelled);
        Committed(doc);
        EXPECT_EQ(doc.GetPendingCommand(), nullptr);
        // The commit deleted the pending command, so only the newly committed one counts.
        EXPECT_EQ(CountedCmd::s_live, before + 1);
        auto* last = new CountedCmd(&doc);
        // A command can be cancelled without having been executed. Still pending here, it is
        // deleted with the document.
        last->Cancel();
    }
    EXPECT_EQ(CountedCmd::s_live, before);
}

TEST(EndCommand, NotificationCodesCommitAndCancel) {
    struct Modeless : CountedCmd {
        // With the base id 110, code 1 commits and code 2 cancels. A message for another id, such
        // as 111, is reported as not handled.
        explicit Modeless(CCommandDoc* doc) : CountedCmd(doc) { MapNotifications(110); }
    };
    FakeDoc doc;
    auto* a = new Modeless(&doc);
    a->Execute();
    EXPECT_TRUE(a->OnCmdMsg(110, 1, nullptr, nullptr));
    EXPECT_EQ(doc.GetUndoManager().GetUndoCount(), 1);
    auto* b = new Modeless(&doc);
    b->Execute();
    EXPECT_TRUE(b->OnCmdMsg(110, 2, nullptr, nullptr));
    EXPECT_EQ(doc.GetPendingCommand(), b);
    EXPECT_FALSE(b->OnCmdMsg(111, 1, nullptr, nullptr));
}

// Replaces the current item by a new one, as the turn and size commands do.
class ReplaceCmd : public CItemsCmd {
public:
    explicit ReplaceCmd(CCommandDoc* doc) : CItemsCmd(doc, 0, TRUE) {}
    // The new item takes the sheet of the first old one, and m_old[0] is read without a check, so
    // the document needs a current item. Both exchanges with the document come before Commit,
    // which records a finished change.
    void Execute() override {
        CItemsCmd::Execute();
        m_new.Add(NewPlaced(0, 0, 20, 20), m_old[0].sheet);
        m_document->RemoveItems(m_old);
        m_document->AddItems(m_new);
        Commit();
    }
};

TEST(ItemsCmd, DroppedCommandsDeleteTheItemsTheyOwnAndNeverTheDocumentsItems) {
    const int before = CountedImg::s_live;
    {
        FakeDoc doc(1);
        CPlacedImg* original = doc.Place();
        auto* turn = new ReplaceCmd(&doc);
        turn->Execute();
        // Fetch the item while the command is alive: with a limit of 1 the next commit deletes
        // turn, but not the item, which the document holds.
        CPlacedImg* replaced = turn->GetNew()[0].item;
        EXPECT_TRUE(doc.Holds(replaced));
        EXPECT_FALSE(doc.Holds(original));

        // Done, dropped by the next commit: the old item goes, the document's new one stays.
        doc.current = CSelection(replaced, 0);
        auto* again = new ReplaceCmd(&doc);
        again->Execute();
        // Alive are the second item, now kept by the command for undo, and the third in the
        // document. The original went with the first command.
        EXPECT_EQ(CountedImg::s_live, before + 2);
        CPlacedImg* third = again->GetNew()[0].item;
        EXPECT_TRUE(doc.Holds(third));

        // Undone, dropped: its new item goes, the restored old one stays in the document.
        doc.GetUndoManager().Undo();
        EXPECT_TRUE(doc.Holds(replaced));
        EXPECT_FALSE(doc.Holds(third));
        doc.current = CSelection(replaced, 0);
        auto* cancelled = new CountedCmd(&doc);
        // This commit clears the redo side and so deletes the undone command together with the
        // third item. Only the restored second item is left.
        cancelled->Commit();
        EXPECT_EQ(CountedImg::s_live, before + 1);
        EXPECT_TRUE(doc.Holds(replaced));
    }
    EXPECT_EQ(CountedImg::s_live, before);
}

TEST(ItemsCmd, ACancelledCommandDeletesWhatItBuiltOnly) {
    struct Failing : CItemsCmd {
        explicit Failing(CCommandDoc* doc) : CItemsCmd(doc, 0, TRUE) {}
        void Execute() override {
            CItemsCmd::Execute();
            // The item is never handed to the document, so the command remains its owner when it
            // cancels.
            m_new.Add(NewPlaced(0, 0, 5, 5), 0);
            Cancel();
        }
    };
    const int before = CountedImg::s_live;
    {
        FakeDoc doc;
        CPlacedImg* original = doc.Place();
        (new Failing(&doc))->Execute();
        // The cancelled command is still pending and keeps the item it built: that one and the
        // original make two.
        EXPECT_EQ(CountedImg::s_live, before + 2);
        (new CountedCmd(&doc))->Cancel();
        // Cancelling another command replaces the pending one. The first is deleted with the item
        // it built, while the original stays because the document holds it.
        EXPECT_EQ(CountedImg::s_live, before + 1);
        EXPECT_TRUE(doc.Holds(original));
    }
    EXPECT_EQ(CountedImg::s_live, before);
}

// Apply is its own inverse: successive calls move the item by +100, -100, +100, with m_applied
// remembering which is due. The using line makes ChooseSubImage callable from the tests.
class ToggleCmd : public CItemsApplyCmd {
public:
    explicit ToggleCmd(CCommandDoc* doc) : CItemsApplyCmd(doc, 0) {}
    void Apply() override {
        m_item->Offset(m_applied ? -100 : 100, 0);
        m_applied = !m_applied;
    }
    using CItemsApplyCmd::ChooseSubImage;
    bool m_applied = false;
};

TEST(ItemsApplyCmd, CommitUndoAndRedoToggleInPlace) {
    FakeDoc doc;
    CPlacedImg* item = doc.Place();
    auto* cmd = new ToggleCmd(&doc);
    cmd->Execute();
    cmd->Commit();
    EXPECT_EQ(item->GetOuter().left, 100);
    // One removal and one addition: the same item object is taken out and put back, not replaced
    // by a copy.
    EXPECT_EQ(doc.removes, 1);
    EXPECT_EQ(doc.adds, 1);
    doc.GetUndoManager().Undo();
    EXPECT_EQ(item->GetOuter().left, 0);
    doc.GetUndoManager().Redo();
    EXPECT_EQ(item->GetOuter().left, 100);
    EXPECT_TRUE(doc.Holds(item));
}

class ModelImg : public CountedImg {
public:
    explicit ModelImg(int model) : CountedImg(CSize(10, 10)), m_model(model) {}
    int GetColorModel() const override { return m_model; }
    int m_model;
};

// The lister is a static function without an object, so its list is static as well. It ignores the
// image it is asked about and does not own the pointers.
struct Parts {
    static inline std::vector<CAbstImg*> list;
    static std::vector<CAbstImg*> Lister(CAbstImg&) { return list; }
};

class ScriptedChoice : public IItemChoice {
public:
    // The index works both ways, bringing the preselection in and taking the answer out. A refusal
    // still counts as asked but leaves index and chosen untouched. The answer must be a valid
    // position in Parts::list.
    BOOL Choose(CAbstImg&, int kind, int& index, CAbstImg*& chosen) override {
        ++asked;
        lastKind = kind;
        preselected = index;
        if (!ok) return FALSE;
        index = answer;
        chosen = Parts::list[size_t(answer)];
        return TRUE;
    }
    int asked = 0, lastKind = -1, preselected = -2, answer = 0;
    bool ok = true;
};

class ChooseSubImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetSubImageLister(&Parts::Lister);
        previous = SetItemChoice(&choice);
    }
    void TearDown() override {
        SetItemChoice(previous);
        SetSubImageLister(nullptr);
        // The list points at images that are members of the fixture, so it must not outlive them
        // into the next test.
        Parts::list.clear();
    }
    ToggleCmd* Command(int model) {
        CPlacedImg* item = new CPlacedImg(std::make_unique<ModelImg>(model), nullptr);
        doc.items.push_back(item);
        doc.current = CSelection(item, 0);
        // These commands belong to the fixture. Do not commit or cancel them, or the document
        // would own them as well. Declared after doc, the vector is destroyed before it.
        commands.push_back(std::make_unique<ToggleCmd>(&doc));
        return commands.back().get();
    }
    FakeDoc doc;
    std::vector<std::unique_ptr<ToggleCmd>> commands;
    ScriptedChoice choice;
    IItemChoice* previous = nullptr;
    ModelImg rgb{IMG_MODEL_RGB}, rgb2{IMG_MODEL_RGB}, cmyk{IMG_MODEL_CMYK}, black{IMG_MODEL_BLACK};
};

TEST_F(ChooseSubImageTest, WithoutAChoiceKindOnePicksTheOnlyRgbTargetOrRefuses) {
    CAbstImg* chosen = nullptr;
    int index = 5;
    ToggleCmd* cmd = Command(IMG_MODEL_RGB);
    // With no parts listed, the item's own RGB image is the target and index changes from 5 to 0.
    EXPECT_TRUE(cmd->ChooseSubImage(SUBIMG_RGB, &chosen, &index));
    EXPECT_EQ(chosen, doc.items.back()->GetImage());
    EXPECT_EQ(index, 0);

    Parts::list = {&cmyk, &rgb};
    cmd = Command(IMG_MODEL_CMYK);
    EXPECT_TRUE(cmd->ChooseSubImage(SUBIMG_RGB, &chosen, &index));
    EXPECT_EQ(chosen, &rgb);
    // The index is the position in the list: rgb is second, so 1.
    EXPECT_EQ(index, 1);

    Parts::list = {&cmyk, &black};
    cmd = Command(IMG_MODEL_CMYK);
    EXPECT_FALSE(cmd->ChooseSubImage(SUBIMG_RGB, &chosen, &index));
    EXPECT_EQ(chosen, nullptr);
    Parts::list.clear();
    EXPECT_FALSE(cmd->ChooseSubImage(SUBIMG_RGB, &chosen, &index));
    EXPECT_EQ(choice.asked, 0);

    // Kinds 0 and 2 without a choice set nothing.
    index = 7;
    // TRUE does not promise an image here, so a caller has to look at the pointer too.
    EXPECT_TRUE(cmd->ChooseSubImage(SUBIMG_ANY, &chosen, &index));
    Parts::list = {&black};
    EXPECT_TRUE(cmd->ChooseSubImage(SUBIMG_RGB_CMYK, &chosen, &index));
    EXPECT_EQ(chosen, nullptr);
    EXPECT_EQ(index, 7);
}

TEST_F(ChooseSubImageTest, AChoiceAsksWithThePreselectionAndKeepsTheAnswer) {
    CAbstImg* chosen = nullptr;
    int index = 1;
    Parts::list = {&cmyk, &rgb2};
    ToggleCmd* cmd = Command(IMG_MODEL_RGB);
    choice.answer = 1;
    // A CMYK item with one RGB part was settled without asking. Here the item is RGB itself, and
    // the choice is asked.
    EXPECT_TRUE(cmd->ChooseSubImage(SUBIMG_RGB, &chosen, &index));
    EXPECT_EQ(choice.preselected, 1);
    EXPECT_EQ(chosen, &rgb2);
    EXPECT_EQ(index, 1);
    // The same index goes back in as the preselection: one convention both ways.
    EXPECT_TRUE(cmd->ChooseSubImage(SUBIMG_RGB_CMYK, &chosen, &index));
    EXPECT_EQ(choice.preselected, 1);
    EXPECT_EQ(choice.lastKind, SUBIMG_RGB_CMYK);

    choice.ok = false;
    EXPECT_FALSE(cmd->ChooseSubImage(SUBIMG_ANY, &chosen, &index));
    // The scripted refusal does not touch chosen, so ChooseSubImage clears it itself.
    EXPECT_EQ(chosen, nullptr);
    SetItemChoice(nullptr);
    EXPECT_FALSE(cmd->ChooseSubImage(SUBIMG_ANY, &chosen, &index));
    // Two answers and one refusal make three. Without an installed choice the call fails and
    // nobody is asked.
    EXPECT_EQ(choice.asked, 3);
}

}  // namespace
