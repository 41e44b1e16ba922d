// The edit commands on a real job document: what each changes, its one Commit or Cancel, Undo and
// Redo, and which items it frees.
#include "app/add_items_cmd.h"
#include "app/copy_item_cmd.h"
#include "app/delete_cmd.h"
#include "app/duplicate_cmd.h"
#include "app/import_options_cmd.h"
#include "app/move_cmd.h"
#include "app/rotate_cmd.h"
#include "engine/tile_group.h"
#include "platform/ui/wnd.h"
#include "resources/common/framework_ids.h"
#include "resources/qvui7/job_doc_ids.h"
#include "tests/app/job_fixtures.h"

#include <set>

namespace {

// A command that counts how often it ends.
template <class Cmd>
class Counting : public Cmd {
public:
    using Cmd::Cmd;
    // The count goes up before the command's own ending runs, and that ending is passed on
    // unchanged, so the document treats the wrapped command like a plain one.
    void Commit() override {
        ++commits;
        Cmd::Commit();
    }
    void Cancel() override {
        ++cancels;
        Cmd::Cancel();
    }
    int commits = 0;
    int cancels = 0;
};

// An image with a name whose import options can be changed (doubling its size).
class OptionsImg : public CountedImg {
public:
    // The name shows up in the duplicate dialog's title, which a test looks for.
    OptionsImg(CSize size, const char* name) : CountedImg(size, name) { m_name = name; }
    // Cloning to this same type matters: a clone of the base type would lose the override of
    // EditImportOptions.
    std::unique_ptr<CAbstImg> Clone() const override { return std::make_unique<OptionsImg>(*this); }
    // Returns 0 when nothing was changed, which makes the command cancel, and 1 after doubling the
    // image.
    int EditImportOptions() override {
        if (!s_change) return 0;
        Scale(2.0);
        return 1;
    }
    // Static because the command works on a copy that the test cannot reach. It outlives a test,
    // so whoever sets it must set it back.
    static inline bool s_change = false;
};

CPlacedImg* NewNamed(int cx, int cy, const char* name) {
    return new CPlacedImg(std::make_unique<OptionsImg>(CSize(cx, cy), name), nullptr);
}

CString DlgText(CWnd& dlg, int id) {
    CString s;
    dlg.GetDlgItemText(id, s);
    return s;
}

// The click goes straight to the dialog's command handler, so its effect is there when the next
// line of a script runs.
void Press(CWnd& dlg, int id) { dlg.OnCommand(MAKEWPARAM(unsigned(id), BN_CLICKED), 0); }

}  // namespace

class EditCmdTest : public JobDocTest {
protected:
    // A poster of three tiles on three sheets; its first tile is current.
    std::vector<CPlacedImg*> Poster() {
        // InsertItem is called directly and leaves no undo step of its own. On sheets 1000 wide,
        // 2500 pixels need three tiles, which come back through the selection.
        CSelection tiles;
        Doc().InsertItem(NewPlaced(0, 0, 2500, 500, "poster"), nullptr, &tiles, CJobDoc::HINT_INSERTED);
        std::vector<CPlacedImg*> out;
        for (int i = 0; i < tiles.GetCount(); ++i) out.push_back(tiles[i].item);
        return out;
    }
    int Rotation() { return Doc().GetCurrentItem()->GetImage()->GetRotation(); }
    // No item of the job stands on two sheets or twice on one.
    void ExpectEachItemOnce() {
        // A set drops repeated pointers, so equal sizes mean that no item is listed twice.
        const std::vector<CPlacedImg*> all = Items();
        EXPECT_EQ(std::set<CPlacedImg*>(all.begin(), all.end()).size(), all.size());
    }
};

TEST_F(EditCmdTest, TurnsGoByQuarterTurnsAndAnyOtherRotationGoesToZero) {
    // The steps 0, 90, 180, 270 and back to 0 form the cycle; 45 and -90 are outside it and go to
    // 0 rather than to the next multiple.
    for (auto [from, to] : {std::pair{0, 90}, {90, 180}, {180, 270}, {270, 0}, {45, 0}, {-90, 0}})
        EXPECT_EQ(CRotateCmd::NextRotation(from), to) << from;

    Put(0, 0, 0, 200, 100);
    EXPECT_FALSE(UpdateOf(Doc(), ID_EDIT_UNDO).enabled);
    // With nothing to undo, the place for the command's name stays empty before the tab and the
    // shortcut.
    EXPECT_EQ(UpdateOf(Doc(), ID_EDIT_UNDO).text, "&Undo \tCtrl+Z");
    for (int turn : {90, 180, 270, 0}) {
        ASSERT_TRUE(CRotateCmd::CanExecute(Doc()));
        auto* cmd = new Counting<CRotateCmd>(&Doc());
        cmd->Execute();
        // The sum catches a command that ends twice or both ways; the next line then says which
        // ending it was.
        EXPECT_EQ(cmd->commits + cmd->cancels, 1);
        EXPECT_EQ(cmd->commits, 1);
        EXPECT_EQ(Rotation(), turn);
        EXPECT_EQ(Items().size(), 1u);
    }
    EXPECT_EQ(UpdateOf(Doc(), ID_EDIT_UNDO).text, "&Undo Rotate\tCtrl+Z");
    ASSERT_TRUE(Doc().GetUndoManager().Undo());
    // Undo takes back the last of the four turns only, from 0 to 270.
    EXPECT_EQ(Rotation(), 270);
    const RecordingCmdUI redo = UpdateOf(Doc(), ID_EDIT_REDO);
    EXPECT_TRUE(redo.enabled);
    EXPECT_EQ(redo.text, "&Redo Rotate\tCtrl+Y");
    // Redo is sent as the menu would send it, through the document's command routing.
    Doc().OnCmdMsg(ID_EDIT_REDO, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(Rotation(), 0);
}

TEST_F(EditCmdTest, APosterTurnsAsAWholeAndIsTiledAgain) {
    Poster();
    // The undo step keeps the old tiles and their group alive, so comparing this pointer with the
    // new group's is meaningful.
    CTileGroup* before = Doc().GetCurrentItem()->GetTileGroup();
    (new CRotateCmd(&Doc()))->Execute();
    // 500 x 2500 after the turn: one column of five rows on sheets 600 high.
    const std::vector<CPlacedImg*> tiles = Items();
    // 2500 / 600 = 4.17, so five rows; 500 fits in one column.
    ASSERT_EQ(tiles.size(), 5u);
    CTileGroup* after = tiles[0]->GetTileGroup();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    for (CPlacedImg* t : tiles) EXPECT_EQ(t->GetTileGroup(), after);
    // The turn is applied to the whole image the group is cut from, and the tiles are then made
    // from that.
    EXPECT_EQ(after->GetSource()->GetImage()->GetRotation(), 90);

    ASSERT_TRUE(Doc().GetUndoManager().Undo());
    EXPECT_EQ(Items().size(), 3u);
    EXPECT_EQ(Items()[0]->GetTileGroup(), before);
    ExpectEachItemOnce();
}

TEST_F(EditCmdTest, DuplicateAsksForACountInRangeAndOneUndoRemovesEveryCopy) {
    // A count out of range is moved to the nearest limit, 1 or 100, when the command is built. The
    // dialog instead refuses such a number and asks again.
    EXPECT_EQ(CDuplicateCmd(&Doc(), 0, FALSE).GetCount(), 1);
    EXPECT_EQ(CDuplicateCmd(&Doc(), 500, FALSE).GetCount(), 100);

    // Two images 600 wide cannot stand side by side on a sheet 1000 wide, nor two 500 high above
    // each other on 600.
    CPlacedImg* original = NewNamed(600, 500, "lion.tif");
    Doc().AddItems(CSelection(original, 0));
    // The script runs inside Execute, once the modal dialog is up, so it has to be queued
    // beforehand.
    AfxQueueModalScript([&](CWnd& w) {
        EXPECT_NE(w.GetWindowText().Find("lion.tif"), -1);
        EXPECT_EQ(DlgText(w, IDC_DUPLICATE_COUNT), "1");
        w.SetDlgItemText(IDC_DUPLICATE_COUNT, "101");
        // 101 is one above the limit: OK shows one message and leaves the dialog open for another
        // try.
        Press(w, IDOK);
        EXPECT_TRUE(w.IsWindowVisible());
        EXPECT_EQ(recorder.AskedCount(), 1u);
        w.SetDlgItemText(IDC_DUPLICATE_COUNT, "3");
        Press(w, IDOK);
    });
    auto* cmd = new Counting<CDuplicateCmd>(&Doc(), 1, TRUE);
    cmd->Execute();
    EXPECT_EQ(cmd->commits, 1);
    EXPECT_EQ(cmd->cancels, 0);
    // Each copy takes a sheet of its own: none has room beside the original.
    ASSERT_EQ(Layout().GetSheetCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Layout().GetSheet(i)->GetCount(), 1) << i;
    ASSERT_EQ(cmd->GetCopies().size(), 3u);

    ASSERT_TRUE(Doc().GetUndoManager().Undo());
    EXPECT_EQ(Items(), std::vector<CPlacedImg*>{original});
    EXPECT_EQ(Doc().GetCurrentItem(), original);
    ASSERT_TRUE(Doc().GetUndoManager().Redo());
    EXPECT_EQ(Items().size(), 4u);
}

TEST_F(EditCmdTest, ACancelledCountDialogCancelsOnceAndChangesNothing) {
    Put(0, 0, 0, 300, 300);
    AfxQueueModalScript([](CWnd& w) { Press(w, IDCANCEL); });
    auto* cmd = new Counting<CDuplicateCmd>(&Doc(), 2, TRUE);
    cmd->Execute();
    EXPECT_EQ(cmd->cancels, 1);
    EXPECT_EQ(cmd->commits, 0);
    // A cancelled command is not deleted at once but stays with the document as pending, which is
    // why its counters can still be read here.
    EXPECT_EQ(Doc().GetPendingCommand(), cmd);
    EXPECT_EQ(Items().size(), 1u);
    EXPECT_EQ(Doc().GetUndoManager().GetUndoCount(), 0);
    // The next command to end deletes it.
    (new CDeleteCmd(&Doc(), TRUE))->Execute();
    EXPECT_EQ(Doc().GetPendingCommand(), nullptr);
    EXPECT_TRUE(Items().empty());
}

TEST_F(EditCmdTest, DuplicatingAPosterPlacesTheTilesOfEachCopyOnce) {
    const std::vector<CPlacedImg*> tiles = Poster();
    auto* cmd = new Counting<CDuplicateCmd>(&Doc(), 2, FALSE);
    cmd->Execute();
    EXPECT_EQ(cmd->commits, 1);
    // The three tiles of the original and three for each of the two copies make nine, in three
    // groups.
    EXPECT_EQ(Items().size(), 9u);
    ExpectEachItemOnce();
    std::set<CTileGroup*> groups;
    for (CPlacedImg* item : Items()) groups.insert(item->GetTileGroup());
    EXPECT_EQ(groups.size(), 3u);
    for (const CSelection& copy : cmd->GetCopies()) EXPECT_EQ(copy.GetCount(), 3);

    ASSERT_TRUE(Doc().GetUndoManager().Undo());
    EXPECT_EQ(Items(), tiles);
}

TEST_F(EditCmdTest, ADraggedCopyGoesToTheDropPointOrTheBestFreeSpot) {
    CPlacedImg* a = Put(0, 0, 0, 300, 300);
    (new CDuplicateCmd(&Doc(), 0, 500, 100, FALSE))->Execute();
    CPlacedImg* dropped = Doc().GetCurrentItem();
    ASSERT_NE(dropped, a);
    // The drop point becomes the top-left corner: 500 + 300 = 800 and 100 + 300 = 400.
    EXPECT_EQ(dropped->GetImageRect(), CRect(500, 100, 800, 400));
    EXPECT_EQ(SheetOf(dropped), 0);

    // Dropped onto the original with best fit: beside it, on the same sheet.
    Doc().SelectFirstOf(CSelection(a, 0));
    (new CDuplicateCmd(&Doc(), 0, 100, 100, TRUE))->Execute();
    CPlacedImg* fitted = Doc().GetCurrentItem();
    EXPECT_EQ(SheetOf(fitted), 0);
    // Both items already on the sheet count as taken. A 300 pixel square still has room below the
    // original, for instance.
    for (CPlacedImg* other : {a, dropped}) {
        CRect overlap;
        EXPECT_FALSE(overlap.IntersectRect(fitted->GetImageRect(), other->GetImageRect()));
    }
    ExpectEachItemOnce();
}

TEST_F(EditCmdTest, AMoveWithoutRoomGoesBackAndCancelsAndADoneMoveUndoes) {
    Layout().AddSheet();
    // This item fills the whole of sheet 1, so nothing else fits there.
    Put(1, 0, 0, 1000, 600);
    CPlacedImg* a = Put(0, 0, 0, 300, 300);

    // The target sheet is full and the check for room is on, so the command must restore the
    // place, the sheet and the current item before it cancels.
    auto* blocked = new Counting<CMoveCmd>(&Doc(), 1, 0, 0, FALSE, FALSE);
    blocked->Execute();
    EXPECT_EQ(blocked->cancels, 1);
    EXPECT_EQ(blocked->commits, 0);
    EXPECT_EQ(SheetOf(a), 0);
    EXPECT_EQ(a->GetImageRect(), CRect(0, 0, 300, 300));
    EXPECT_EQ(Doc().GetCurrentItem(), a);

    auto* move = new Counting<CMoveCmd>(&Doc(), 0, 500, 200, FALSE, FALSE);
    move->Execute();
    EXPECT_EQ(move->commits, 1);
    EXPECT_EQ(a->GetImageRect(), CRect(500, 200, 800, 500));
    ASSERT_TRUE(Doc().GetUndoManager().Undo());
    // A move changes the item itself, so the pointer stays good through Undo and Redo, whereas
    // import options put another item in the job.
    EXPECT_EQ(a->GetImageRect(), CRect(0, 0, 300, 300));
    ASSERT_TRUE(Doc().GetUndoManager().Redo());
    EXPECT_EQ(a->GetImageRect(), CRect(500, 200, 800, 500));

    // Without the check the item stays where it was dropped, over another.
    (new CMoveCmd(&Doc(), 1, 100, 100, FALSE, TRUE))->Execute();
    EXPECT_EQ(SheetOf(a), 1);
    EXPECT_EQ(a->GetImageRect(), CRect(100, 100, 400, 400));
    ExpectEachItemOnce();
}

TEST_F(EditCmdTest, DeletingATileLeavesTheOthersAndDeletingTheGroupTakesEveryTile) {
    const std::vector<CPlacedImg*> tiles = Poster();
    // The command deletes the current item, so the middle tile has to be selected first.
    Doc().SelectFirstOf(CSelection(tiles[1], SheetOf(tiles[1])));
    EXPECT_TRUE(CDeleteCmd::CanExecute(Doc(), FALSE));
    auto* one = new Counting<CDeleteCmd>(&Doc(), FALSE);
    one->Execute();
    EXPECT_EQ(one->commits, 1);
    // FALSE takes out the one tile and leaves its neighbours in place, with a gap between them.
    EXPECT_EQ(Items(), (std::vector<CPlacedImg*>{tiles[0], tiles[2]}));
    ASSERT_TRUE(Doc().GetUndoManager().Undo());
    EXPECT_EQ(Items(), tiles);
    ASSERT_TRUE(Doc().GetUndoManager().Redo());

    (new CDeleteCmd(&Doc(), TRUE))->Execute();
    EXPECT_TRUE(Items().empty());
    ASSERT_TRUE(Doc().GetUndoManager().Undo());
    // One Undo brings back what the group deletion took, two tiles; the middle one went in an
    // earlier step and stays out.
    EXPECT_EQ(Items(), (std::vector<CPlacedImg*>{tiles[0], tiles[2]}));

    Put(0, 0, 0, 10, 10);
    // A single image is no tile of a poster, so deleting just a tile is not offered, while
    // deleting the whole item is.
    EXPECT_FALSE(CDeleteCmd::CanExecute(Doc(), FALSE));
    EXPECT_TRUE(CDeleteCmd::CanExecute(Doc(), TRUE));
}

TEST_F(EditCmdTest, ImportOptionsChangeTheCopyAndUndoBringsBackTheImageAsItWas) {
    CPlacedImg* original = NewNamed(200, 100, "scan.tif");
    Doc().AddItems(CSelection(original, 0));

    OptionsImg::s_change = false;
    // Counting live images shows that a cancelled command keeps no copy behind.
    const int live = CountedImg::s_live;
    auto* unchanged = new Counting<CImportOptionsCmd>(&Doc());
    unchanged->Execute();
    EXPECT_EQ(unchanged->cancels, 1);
    EXPECT_EQ(CountedImg::s_live, live);
    EXPECT_EQ(Items(), std::vector<CPlacedImg*>{original});

    OptionsImg::s_change = true;
    auto* changed = new Counting<CImportOptionsCmd>(&Doc());
    changed->Execute();
    OptionsImg::s_change = false;
    EXPECT_EQ(changed->commits, 1);
    // Scaling by 2 makes 200 x 100 into 400 x 200, on the copy that replaced the original in the
    // job.
    EXPECT_EQ(Doc().GetCurrentItem()->GetImageSize(), CSize(400, 200));
    EXPECT_EQ(original->GetImageSize(), CSize(200, 100));
    ASSERT_TRUE(Doc().GetUndoManager().Undo());
    EXPECT_EQ(Items(), std::vector<CPlacedImg*>{original});
    EXPECT_EQ(original->GetImageSize(), CSize(200, 100));
}

TEST_F(EditCmdTest, AnUndoneInsertionIsDeletedForGoodByTheNextCommand) {
    CPlacedImg* a = Put(0, 0, 0, 100, 100);
    CSelection before;
    // The selection is taken before the insertion, since the command needs it to make the earlier
    // item current again on Undo.
    Doc().GetSelection(before, TRUE);
    Doc().InsertItem(NewPlaced(0, 0, 200, 200), nullptr, nullptr, CJobDoc::HINT_INSERTED);
    // The item is already in the job at this point. The command records that insertion and must
    // not add it a second time, hence two items below.
    auto* add = new Counting<CAddItemsCmd>(&Doc(), before);
    add->Execute();
    EXPECT_EQ(add->commits, 1);
    EXPECT_EQ(Items().size(), 2u);

    ASSERT_TRUE(Doc().GetUndoManager().Undo());
    EXPECT_EQ(Items(), std::vector<CPlacedImg*>{a});
    EXPECT_EQ(Doc().GetCurrentItem(), a);
    // The undone image is still alive here, held for a possible Redo, and counts.
    const int live = CountedImg::s_live;
    (new CRotateCmd(&Doc()))->Execute();
    // The rotation's copy came, the inserted image went with the redo list.
    EXPECT_EQ(CountedImg::s_live, live);
    EXPECT_EQ(Doc().GetUndoManager().GetRedoCount(), 0);
}

TEST_F(EditCmdTest, ACopiedPosterKeepsItsGridOnlyWhereEveryTileFits) {
    CJobDoc other;
    // The document is a local variable, so the framework must not delete it on closing.
    other.m_bAutoDelete = FALSE;
    CSelection tiles;
    other.InsertItem(NewPlaced(0, 0, 1800, 500, "wide"), nullptr, &tiles, CJobDoc::HINT_INSERTED);
    ASSERT_EQ(tiles.GetCount(), 2);

    // The second tile is passed, yet the whole poster is copied: one tile stands for its group.
    auto* same = new Counting<CCopyItemCmd>(&Doc(), tiles[1].item);
    same->Execute();
    EXPECT_EQ(same->commits, 1);
    EXPECT_EQ(same->GetNew().GetCount(), 2);

    // On sheets half as wide the copy is tiled anew.
    ASSERT_TRUE(Doc().GetUndoManager().Undo());
    ASSERT_TRUE(Layout().SetSheetSize(CSize(500, 600)));
    auto* narrow = new CCopyItemCmd(&Doc(), tiles[0].item);
    narrow->Execute();
    // 1800 / 500 = 3.6, so four tiles in place of the two that sheets 1000 wide need.
    EXPECT_EQ(narrow->GetNew().GetCount(), 4);
    EXPECT_EQ(Items().size(), 4u);
    ExpectEachItemOnce();
    // The other document keeps its own tiles; copying takes nothing away from it.
    EXPECT_EQ(other.GetLayout().GetSheet(0)->GetCount(), 1);
}
