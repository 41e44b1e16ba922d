// The colour adaptation command over its sheet: an edit committed by OK at once, undo and redo
// swapping the images' profiles, Cancel and the close box leaving nothing to undo, every image of a
// selection keeping its own input profile, and the tiles of a poster sharing the new one.
#include "app/color_adapt_cmd.h"

#include "colormgmt/image_profile.h"
#include "dialogs/color_adapt_sheet.h"
#include "engine/placed_img.h"
#include "engine/tile_group.h"
#include "platform/image/color_adapt.h"
#include "platform/ui/metrics_service.h"
#include "platform/ui/property_page.h"
#include "platform/ui/timer_service.h"
#include "tests/app/job_fixtures.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <set>

namespace {

// Control ids are only unique within one page: the poster test types into an edit with this same
// number on page 1, where it sets the red balance instead.
constexpr int kBrightnessEdit = 1031;

// Reads the brightness back out of the colour adaptation stored in the profile. The lookup fills
// two values at once, so contrast is fetched and dropped.
int Brightness(const CImageProfile& profile) {
    int brightness = 0, contrast = 0;
    profile.GetColorAdapt().LookupGetHellKontr(&brightness, &contrast);
    return brightness;
}

// Sends real key events, so the edit reacts as it does to the operator. A failed ASSERT leaves
// only this helper, not the calling test.
void Type(CWnd& page, int id, const char* text) {
    auto* edit = qobject_cast<QLineEdit*>(page.GetDlgItemWidget(id));
    ASSERT_NE(edit, nullptr);
    // Selecting first makes the typed text replace the old value; otherwise "25" would be inserted
    // next to whatever the field already shows.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    // The page posts its change.
    QApplication::processEvents();
}

// An image whose colour model is picked by the test, so that one selection can mix RGB and CMYK.
class ModelImg : public CountedImg {
public:
    explicit ModelImg(int model, const char* name = "img", CSize size = CSize(40, 30))
        : CountedImg(size, name), m_model(model) {}
    ModelImg(const ModelImg& other) = default;
    // Copies as ModelImg, so the clone carries m_model and reports the same colour model as the
    // image it came from.
    std::unique_ptr<CAbstImg> Clone() const override { return std::make_unique<ModelImg>(*this); }
    int GetColorModel() const override { return m_model; }

private:
    int m_model;
};

// A document whose selection is the three images it was given.
class ThreeItemsDoc : public CCommandDoc {
public:
    ThreeItemsDoc() : CCommandDoc(10) {}
    // Clears out first, so the result is exactly the items list whatever the caller passed in.
    // With no items it returns FALSE.
    BOOL GetSelection(CSelection& out, BOOL) override {
        out.RemoveAll();
        for (CPlacedImg* item : items) out.Add(item, 0);
        return !items.empty();
    }
    // Adding and removing do nothing here, because the test itself owns the placed images and this
    // document only points at them.
    void AddItems(const CSelection&) override {}
    void RemoveItems(const CSelection&) override {}
    std::vector<CPlacedImg*> items;
};

class ColorAdaptCmdTest : public JobDocTest {
protected:
    void SetUp() override {
        JobDocTest::SetUp();
        AfxSetMetrics(std::make_unique<CFixedMetricsService>());
        auto timers = std::make_unique<CFakeTimerService>();
        // The raw pointer has to be taken before the move hands the service over. It lets the
        // tests read timer periods and advance the clock by hand.
        m_timers = timers.get();
        AfxSetTimerService(std::move(timers));
    }
    void TearDown() override {
        // Pending events run while the fake timers and metrics are still installed, since a
        // closing sheet may have work posted. The services then go in the reverse order of SetUp.
        QApplication::processEvents();
        AfxSetTimerService(nullptr);
        AfxSetMetrics(nullptr);
        JobDocTest::TearDown();
    }
    // Nothing here deletes the item: it is handed to the document through AddItems, and the caller
    // gets a plain pointer.
    CPlacedImg* Place(std::unique_ptr<CAbstImg> image) {
        auto* item = new CPlacedImg(std::move(image), nullptr);
        Doc().AddItems(CSelection(item, 0));
        return item;
    }
    // Runs the command on doc and returns its open sheet.
    CColorAdaptSheet* Open(CCommandDoc& doc) {
        // Execute returns with the sheet still open, so the command cannot be a local object: the
        // sheet is worked on after this helper has returned.
        auto* cmd = new CColorAdaptCmd(&doc);
        cmd->Execute();
        return cmd->GetSheet();
    }
    static CPropertyPage& Page(CColorAdaptSheet& sheet, int index) {
        sheet.SetActivePage(index);
        return *sheet.GetPage(index);
    }
    // Feeds the button's click notification straight into the sheet's command routing, without
    // needing the button widget.
    static void Press(CColorAdaptSheet& sheet, int id) { sheet.OnCmdMsg(UINT(id), BN_CLICKED, nullptr, nullptr); }

    CFakeTimerService* m_timers = nullptr;
};

TEST_F(ColorAdaptCmdTest, OkRightAfterAnEditCommitsItAndUndoAndRedoSwapTheProfiles) {
    auto owned = std::make_unique<ModelImg>(IMG_MODEL_RGB);
    CAbstImg* image = owned.get();
    Place(std::move(owned));
    // Kept as a pointer, because the checks below compare which profile object the image holds and
    // not only its values.
    CImageProfile* before = image->GetProfile();
    ASSERT_TRUE(CColorAdaptCmd::CanExecute(Doc()));

    CColorAdaptSheet* sheet = Open(Doc());
    ASSERT_NE(sheet, nullptr);
    Type(Page(*sheet, 0), kBrightnessEdit, "+25");
    // The edit has started the refresh timer, but the fake clock is not advanced in this test. The
    // refresh therefore cannot have stored the edit before OK is pressed.
    EXPECT_EQ(m_timers->Period(sheet->GetSafeHwnd(), ADAPT_REFRESH_TIMER), UINT(ADAPT_REFRESH_EDITED));
    // OK before the refresh timer fires still takes the edit.
    Press(*sheet, IDOK);
    QApplication::processEvents();
    // OK gives the image another profile object and leaves the old one as it was. Undo relies on
    // that, as it puts the very same pointer back.
    EXPECT_NE(image->GetProfile(), before);
    EXPECT_EQ(Brightness(*image->GetProfile()), 25);
    EXPECT_TRUE(image->GetProfile()->GetColorAdapt().IsActive());
    EXPECT_EQ(Doc().GetUndoManager().GetUndoCount(), 1);

    ASSERT_TRUE(Doc().GetUndoManager().Undo());
    EXPECT_EQ(image->GetProfile(), before);
    EXPECT_EQ(Brightness(*image->GetProfile()), 0);
    ASSERT_TRUE(Doc().GetUndoManager().Redo());
    EXPECT_EQ(Brightness(*image->GetProfile()), 25);
}

TEST_F(ColorAdaptCmdTest, CancelAndTheCloseBoxChangeNothingAndLeaveNothingToUndo) {
    auto owned = std::make_unique<ModelImg>(IMG_MODEL_RGB);
    CAbstImg* image = owned.get();
    Place(std::move(owned));
    CImageProfile* before = image->GetProfile();
    // Both passes use the same image and document, so the second also shows that Cancel left no
    // trace behind.
    for (bool closeBox : {false, true}) {
        CColorAdaptSheet* sheet = Open(Doc());
        ASSERT_NE(sheet, nullptr);
        Type(Page(*sheet, 0), kBrightnessEdit, "40");
        // Moves the fake clock on by one refresh period, so the edit reaches the sheet's profile
        // before the sheet is dismissed.
        m_timers->Advance(ADAPT_REFRESH_EDITED);
        EXPECT_EQ(Brightness(sheet->GetEditedProfile()), 40) << "the refresh stored the edit";
        if (closeBox) sheet->GetSafeHwnd()->close();
        else Press(*sheet, IDCANCEL);
        QApplication::processEvents();
        EXPECT_EQ(image->GetProfile(), before);
        // Checks the value as well as the pointer, since an edit made in place on the old profile
        // would pass the pointer comparison.
        EXPECT_EQ(Brightness(*before), 0);
        EXPECT_EQ(Doc().GetUndoManager().GetUndoCount(), 0) << closeBox;
    }
}

TEST_F(ColorAdaptCmdTest, EveryImageOfTheSelectionKeepsItsOwnProfileAndGetsItBackOnUndo) {
    // Declared before doc, so doc, which holds raw pointers to these items, is destroyed first.
    std::vector<std::unique_ptr<CPlacedImg>> items;
    std::vector<CImageProfile*> before;
    ThreeItemsDoc doc;
    for (int model : {IMG_MODEL_RGB, IMG_MODEL_RGB, IMG_MODEL_CMYK}) {
        items.push_back(std::make_unique<CPlacedImg>(std::make_unique<ModelImg>(model), nullptr));
        CImageProfile* profile = items.back()->GetImage()->GetProfile();
        if (model == IMG_MODEL_CMYK) profile->SetCmyk(4);
        before.push_back(profile);
        doc.items.push_back(items.back().get());
    }
    CColorAdaptSheet* sheet = Open(doc);
    ASSERT_NE(sheet, nullptr);
    Type(Page(*sheet, 0), kBrightnessEdit, "-30");
    Press(*sheet, IDOK);
    QApplication::processEvents();

    // A set drops duplicates, so three entries at the end prove that no two images were given the
    // same new profile.
    std::set<CImageProfile*> now;
    for (size_t i = 0; i < items.size(); ++i) {
        CImageProfile* profile = items[i]->GetImage()->GetProfile();
        now.insert(profile);
        EXPECT_NE(profile, before[i]);
        EXPECT_EQ(Brightness(*profile), -30) << i;
        EXPECT_EQ(profile->GetSignature(), before[i]->GetSignature()) << "the input profile stays the image's own";
    }
    EXPECT_EQ(now.size(), 3u);
    // A single Undo has to restore all three images, so the whole selection counts as one step.
    ASSERT_TRUE(doc.GetUndoManager().Undo());
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i]->GetImage()->GetProfile(), before[i]) << i;
}

TEST_F(ColorAdaptCmdTest, TheTilesOfAPosterShareOneNewProfile) {
    CSelection tiles;
    // The 2500 wide image is split on insertion, and tiles receives the pieces. The check below
    // makes sure there is more than one, or sharing would prove nothing.
    Doc().InsertItem(new CPlacedImg(std::make_unique<ModelImg>(IMG_MODEL_RGB, "poster", CSize(2500, 500)), nullptr), nullptr, &tiles,
                     CJobDoc::HINT_INSERTED);
    ASSERT_GT(tiles.GetCount(), 1);
    CColorAdaptSheet* sheet = Open(Doc());
    ASSERT_NE(sheet, nullptr);
    Type(Page(*sheet, 1), 1031, "+10");
    Press(*sheet, IDOK);
    QApplication::processEvents();
    std::set<CImageProfile*> profiles;
    for (int i = 0; i < tiles.GetCount(); ++i) profiles.insert(tiles[i].item->GetImage()->GetProfile());
    // The source image behind the tiles joins the set too, so a size of 1 means that tiles and
    // source all hold one profile.
    profiles.insert(tiles[0].item->GetTileGroup()->GetSource()->GetImage()->GetProfile());
    EXPECT_EQ(profiles.size(), 1u);
    int red = 0, green = 0, blue = 0;
    (*profiles.begin())->GetColorAdapt().LookupGetFarbBalance(&red, &green, &blue);
    EXPECT_EQ(red, 10);
}

}  // namespace
