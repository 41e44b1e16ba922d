// The colour correction pages in a plain sheet, driven by control id: the slider, edit and spin of
// each value keep each other in step, a field without a number stops the store step and posts
// nothing, the range prompt waits for OK, a linked balance moves all three values with one change,
// and the gradation curves come back from a load and a store without an edit exactly as they were, in
// both modes and at graph widths 200 and 256, while an edit goes into the curves through the graph.
#include "dialogs/color_slider_pages.h"
#include "dialogs/gradation_page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "colormgmt/image_profile.h"
#include "platform/base/message_service.h"
#include "platform/image/color_adapt.h"
#include "platform/ui/control_widgets.h"
#include "platform/ui/graph_wnd.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/property_sheet.h"
#include "resources/common/framework_ids.h"
#include "resources/qvui7/color_adapt_pages_ids.h"
#include "tests/support/program_bundle.h"
#include "tests/support/qt/screenshot.h"

namespace {

// The message number each page is told to post to its sheet when a value changes.
constexpr UINT kChange = 0x800;

// A sheet that records the change messages its pages post.
class CRecordingSheet : public CPropertySheet {
public:
    CRecordingSheet() : CPropertySheet(0u) {
        MapMessage(kChange, [this](WPARAM w, LPARAM l) {
            // Both parameters are kept, because the tests check the sender as well as the number
            // of posts.
            posts.emplace_back(w, l);
            return LRESULT(0);
        });
    }
    // The posts since the last call, once the posted messages are delivered.
    std::vector<std::pair<WPARAM, LPARAM>> TakePosts() {
        // The pages post their changes instead of sending them, so without this a change just made
        // would still sit in the queue and be missed.
        QApplication::processEvents();
        // The exchange empties the record, so each count covers only what happened since the
        // previous call.
        return std::exchange(posts, {});
    }
    std::vector<std::pair<WPARAM, LPARAM>> posts;
};

std::string Text(CWnd& page, int id) {
    CString text;
    page.GetDlgItemText(id, text);
    return text.str();
}
// The controls of value i have the ids base + i. The cast gives null if the id belongs to another
// kind of widget.
QSlider* Slider(CWnd& page, int i) { return qobject_cast<QSlider*>(page.GetDlgItemWidget(CSliderPage::kSliderBase + i)); }
CtlUpDown* Spin(CWnd& page, int i) { return qobject_cast<CtlUpDown*>(page.GetDlgItemWidget(CSliderPage::kSpinBase + i)); }
int SpinPos(CWnd& page, int i) { return Spin(page, i)->GetPos(); }
// Replaces the whole text in one go, not key by key, so one call counts as one change.
void Type(CWnd& page, int i, const char* text) { page.SetDlgItemText(CSliderPage::kEditBase + i, text); }
// As the operator drags the slider to a position.
void MoveSlider(CWnd& page, int i, int pos) { Slider(page, i)->setSliderPosition(pos); }

CWSplinParms Curve(std::initializer_list<std::pair<int, int>> points) {
    CWSplinParms curve;
    for (auto [x, y] : points) curve.InsertPoint(x, y);
    return curve;
}

class ColorAdaptPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        // The pages' resources come from this bundle, so it has to be there before a page is
        // created.
        ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
        // Lets the range prompt return to the test, which has nobody to press OK.
        m_messages.AcknowledgeOkBoxes(true);
    }
    // A script left in the queue would otherwise run in the next test's modal sheet.
    void TearDown() override { AfxClearModalScripts(); }

    // The page alone in a sheet; the script runs while the sheet is up, then the sheet is cancelled.
    void Run(CColorAdaptPage& page, const std::function<void(CRecordingSheet&)>& script) {
        page.SetChangeMessage(kChange);
        CRecordingSheet sheet;
        sheet.AddPage(&page);
        // The script is queued first because DoModal returns only after the sheet has closed.
        AfxQueueModalScript([&](CWnd&) {
            // Drops whatever was posted while the page was being set up, so the script counts only
            // its own changes.
            sheet.TakePosts();
            script(sheet);
            // A failed ASSERT inside the script returns from the script alone, so the sheet is
            // still cancelled and DoModal ends.
            sheet.PressButton(PSBTN_CANCEL);
        });
        sheet.DoModal();
    }

    CMessageRecorder m_messages;
    // Takes a reference to m_messages, so it must be declared after it; members are destroyed in
    // reverse order.
    CScopedMessageService m_scope{m_messages};
};

TEST_F(ColorAdaptPagesTest, SliderEditAndSpinShowOneValueAndAFieldWithoutANumberStopsTheStore) {
    struct Case {
        const char* name;
        std::function<void(CWnd&)> act;
        const char* text;  // edit 0 afterwards
        int pos;           // slider 0 and spin 0 afterwards
        int stored;        // StoreToProfile's result
        size_t posts;
        int brightness;    // in the profile after a store that worked
    };
    // Each case starts from 10, which is position 110. A minus alone leaves the slider there and
    // posts nothing, while 150 pushes the slider to its end at 200 and posts, yet the store is
    // refused. The held spin ends 5 away after 1000 ms (15) and 10 away after 2000 ms (0).
    const Case cases[] = {
        {"slider at the left end", [](CWnd& p) { MoveSlider(p, 0, 0); }, "-100", 0, 1, 1, -100},
        {"slider in the middle", [](CWnd& p) { MoveSlider(p, 0, 100); }, "0", 100, 1, 1, 0},
        {"slider at the right end", [](CWnd& p) { MoveSlider(p, 0, 200); }, "+100", 200, 1, 1, 100},
        {"typed with a plus", [](CWnd& p) { Type(p, 0, "+25"); }, "+25", 125, 1, 1, 25},
        {"typed negative", [](CWnd& p) { Type(p, 0, "-40"); }, "-40", 60, 1, 1, -40},
        {"a minus alone", [](CWnd& p) { Type(p, 0, "-"); }, "-", 110, 0, 0, 10},
        {"out of range", [](CWnd& p) { Type(p, 0, "150"); }, "150", 200, 0, 1, 10},
        {"spin one up", [](CWnd& p) { Spin(p, 0)->Step(+1); }, "+11", 111, 1, 1, 11},
        {"spin held a second", [](CWnd& p) { Spin(p, 0)->Step(+1, 1000); }, "+15", 115, 1, 1, 15},
        {"spin held two seconds", [](CWnd& p) { Spin(p, 0)->Step(-1, 2000); }, "0", 100, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh page for each case, so no edit carries over into the next one.
        CBrightContrastPage page;
        CImageProfile profile;
        CColorAdapt adapt;
        adapt.LookupSetHellKontr(10, -20);
        profile.SetColorAdapt(adapt);
        // The page is loaded before its window exists, so the values must be held until the
        // controls are there to show them.
        page.LoadFromProfile(profile);
        Run(page, [&](CRecordingSheet& sheet) {
            // Loading writes a positive value without a sign, whereas the slider and the spin
            // write one, as in +11.
            EXPECT_EQ(Text(page, CSliderPage::kEditBase), "10");
            EXPECT_EQ(Text(page, CSliderPage::kEditBase + 1), "-20");
            c.act(page);
            EXPECT_EQ(Text(page, CSliderPage::kEditBase), c.text);
            EXPECT_EQ(Slider(page, 0)->value(), c.pos);
            EXPECT_EQ(SpinPos(page, 0), c.pos);
            EXPECT_EQ(Text(page, CSliderPage::kEditBase + 1), "-20") << "the other value stays";
            // Taken before the store, so the count covers the edit alone.
            const auto posts = sheet.TakePosts();
            ASSERT_EQ(posts.size(), c.posts);
            if (!posts.empty()) {
                // The post carries 0 and the address of the page, which lets a sheet with several
                // pages tell the sender. Cases without a post have nothing to look at here.
                EXPECT_EQ(posts[0], std::make_pair(WPARAM(0), LPARAM(&page)));
            }

            // Stored into an untouched profile, whose zeros show that a refused store wrote
            // neither value, not even the valid contrast of -20.
            CImageProfile stored;
            EXPECT_EQ(page.StoreToProfile(stored), c.stored);
            int brightness, contrast;
            stored.GetColorAdapt().LookupGetHellKontr(&brightness, &contrast);
            EXPECT_EQ(brightness, c.stored ? c.brightness : 0);
            EXPECT_EQ(contrast, c.stored ? -20 : 0) << "a refused store leaves the profile alone";
        });
    }
    EXPECT_EQ(m_messages.AskedCount(), 0u) << "the store step never prompts";
}

TEST_F(ColorAdaptPagesTest, TheRangePromptComesAtOkAndANumberAgainLetsThePageStore) {
    CBrightContrastPage page;
    Run(page, [&](CRecordingSheet&) {
        // One past the upper end, in the second field, so that the focus check below can tell
        // which field was picked.
        Type(page, 1, "101");
        CImageProfile profile;
        // The store refuses the value silently; only ValidateForOK asks, and then exactly once.
        EXPECT_EQ(page.StoreToProfile(profile), 0);
        EXPECT_EQ(m_messages.AskedCount(), 0u);
        EXPECT_FALSE(page.ValidateForOK());
        ASSERT_EQ(m_messages.AskedCount(), 1u);
        EXPECT_NE(m_messages.Asked()[0].text.str().find("-100 to 100"), std::string::npos) << m_messages.Asked()[0].text.c_str();
        // After the prompt, the focus must be in the field at fault, ready for a correction.
        EXPECT_EQ(CWnd::GetFocus() ? CWnd::GetFocus()->GetSafeHwnd() : nullptr,
                  page.GetDlgItemWidget(CSliderPage::kEditBase + 1));
        Type(page, 0, "x");
        Type(page, 1, "-7");
        EXPECT_EQ(page.StoreToProfile(profile), 0) << "the first field still holds no number";
        // A leading blank is accepted and the text counts as 3. Now that both fields hold numbers
        // in range, the same store succeeds.
        Type(page, 0, " 3");
        EXPECT_TRUE(page.ValidateForOK());
        EXPECT_EQ(page.StoreToProfile(profile), 1);
        int brightness, contrast;
        profile.GetColorAdapt().LookupGetHellKontr(&brightness, &contrast);
        EXPECT_EQ(brightness, 3);
        EXPECT_EQ(contrast, -7);
    });
}

TEST_F(ColorAdaptPagesTest, ALinkedBalanceMovesAllThreeValuesWithOneChange) {
    CColorBalancePage page;
    CImageProfile profile;
    CColorAdapt adapt;
    // Three different values, so that linked movement can't be mistaken for values that were equal
    // from the start.
    adapt.LookupSetFarbBalance(5, -5, 30);
    profile.SetColorAdapt(adapt);
    page.LoadFromProfile(profile);
    Run(page, [&](CRecordingSheet& sheet) {
        // Position 150 is +50 for the third value; the first one keeps its 5.
        MoveSlider(page, 2, 150);
        EXPECT_EQ(Text(page, CSliderPage::kEditBase), "5") << "unlinked, one value moves";
        EXPECT_EQ(sheet.TakePosts().size(), 1u);

        // Pressing the link posts nothing by itself: the count further down covers this click and
        // the move after it, and is still one.
        qobject_cast<QAbstractButton*>(page.GetDlgItemWidget(IDC_ADAPT_LINK))->click();
        // Position 40 is -60. The other two values take on this value itself and don't keep their
        // distance from it.
        MoveSlider(page, 0, 40);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Text(page, CSliderPage::kEditBase + i), "-60") << i;
            EXPECT_EQ(Slider(page, i)->value(), 40) << i;
            EXPECT_EQ(SpinPos(page, i), 40) << i;
        }
        EXPECT_EQ(sheet.TakePosts().size(), 1u) << "one change for the three";
        // Typing leads the other values just as the slider does. The fields filled in from code
        // must not post changes of their own, or the count below would be three.
        Type(page, 1, "+12");
        EXPECT_EQ(Text(page, CSliderPage::kEditBase), "+12");
        EXPECT_EQ(Text(page, CSliderPage::kEditBase + 1), "+12") << "the typed field keeps its text";
        EXPECT_EQ(Slider(page, 2)->value(), 112);
        EXPECT_EQ(sheet.TakePosts().size(), 1u);

        CImageProfile stored;
        ASSERT_EQ(page.StoreToProfile(stored), 1);
        int v[3];
        stored.GetColorAdapt().LookupGetFarbBalance(&v[0], &v[1], &v[2]);
        EXPECT_EQ(std::vector<int>(v, v + 3), (std::vector<int>{12, 12, 12}));
    });
}

// A gradation with close points (which a graph of 200 pixels merges) and three different curves.
CGradation SampleGradation(BOOL oneCurve) {
    CGradation g;
    // At width 200 the points at 2 and 3 both land on pixel 2: 2 * 199 / 255 = 1.6 and 3 * 199 /
    // 255 = 2.3. The graph alone could therefore not give this curve back.
    g.SetCurve(0, Curve({{0, 3}, {2, 5}, {3, 9}, {64, 80}, {100, 101}, {101, 104}, {191, 200}, {255, 250}}));
    // Even at width 256 the height of 150 is too coarse for this curve: 141 * 149 / 255 = 82.4
    // goes to 82, and 82 * 255 / 149 = 140.3 comes back as 140.
    g.SetCurve(1, oneCurve ? g.GetCurve(0) : Curve({{0, 0}, {127, 140}, {128, 141}, {255, 255}}));
    g.SetCurve(2, oneCurve ? g.GetCurve(0) : Curve({{5, 0}, {33, 17}, {250, 255}}));
    g.SetOneCurve(oneCurve);
    return g;
}

CImageProfile ProfileWith(const CGradation& gradation) {
    CImageProfile profile;
    CColorAdapt adapt;
    // These two values are markers: they show whether storing a gradation leaves the rest of the
    // adaptation alone.
    adapt.LookupSetHellKontr(7, 8);
    adapt.LookupSetGradation(gradation);
    profile.SetColorAdapt(adapt);
    return profile;
}

CGradation GradationOf(const CImageProfile& profile) {
    CGradation g;
    profile.GetColorAdapt().LookupGetGradation(&g);
    return g;
}

class GradationPageTest : public ColorAdaptPagesTest {
protected:
    // The graph resized to width x 150 and the profile loaded into it.
    static void Load(CGradationPage& page, const CImageProfile& profile, int width) {
        CGraphWnd* graph = page.GetGraph();
        CRect r;
        graph->GetWindowRect(&r);
        // GetWindowRect gives screen coordinates, but MoveWindow wants them relative to the page.
        // Only the size is meant to change.
        page.ScreenToClient(&r);
        graph->MoveWindow(r.left, r.top, width, 150);
        // Loaded after the resize, so the curves are mapped to the new graph size.
        page.LoadFromProfile(profile);
    }
    // The radio buttons' ids are consecutive from master to blue, as this range and the loop over
    // the pictures need.
    static int CheckedMode(CWnd& page) { return page.GetCheckedRadioButton(IDC_GRADATION_MASTER, IDC_GRADATION_BLUE); }
};

TEST_F(GradationPageTest, ALoadAndAStoreWithoutAnEditKeepEveryCurveAndTheMode) {
    struct Case {
        int width;
        BOOL oneCurve;
        int mode;    // the checked button after the load
        int active;  // the graph's active curve
    };
    // Master and red both work on graph curve 0, so the active curve can't tell the two modes
    // apart; the checked button can.
    const Case cases[] = {
        {200, TRUE, IDC_GRADATION_MASTER, 0},
        {256, TRUE, IDC_GRADATION_MASTER, 0},
        {200, FALSE, IDC_GRADATION_RED, 0},
        {256, FALSE, IDC_GRADATION_RED, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << (c.oneCurve ? " master" : " single"));
        CGradationPage page;
        const CGradation sample = SampleGradation(c.oneCurve);
        Run(page, [&](CRecordingSheet& sheet) {
            Load(page, ProfileWith(sample), c.width);
            EXPECT_EQ(page.GetGraph()->GetGraphWidth(), c.width);
            EXPECT_EQ(CheckedMode(page), c.mode);
            EXPECT_EQ(page.GetGraph()->GetActive(), c.active);
            // The target starts with a default gradation, so the sample found in it afterwards
            // must have come from the page.
            CImageProfile stored = ProfileWith(CGradation());
            ASSERT_EQ(page.StoreToProfile(stored), 1);
            // Exact equality needs the loaded curves themselves, since mapping to pixels and back
            // loses points and levels.
            EXPECT_TRUE(GradationOf(stored) == sample);
            int brightness, contrast;
            stored.GetColorAdapt().LookupGetHellKontr(&brightness, &contrast);
            EXPECT_EQ(brightness, 7) << "the rest of the adaptation stays";

            // A second round trip, through what the first stored.
            page.LoadFromProfile(stored);
            EXPECT_EQ(CheckedMode(page), c.mode);
            CImageProfile again;
            ASSERT_EQ(page.StoreToProfile(again), 1);
            EXPECT_TRUE(GradationOf(again) == sample);
            // Covers both loads and both stores, as nothing was taken from the record before.
            EXPECT_TRUE(sheet.TakePosts().empty()) << "loading is no change";
        });
    }
}

TEST_F(GradationPageTest, AnEditInTheGraphStoresThroughTheSameMappingAndLeavesTheOtherCurvesExact) {
    CGradationPage page;
    const CGradation sample = SampleGradation(FALSE);
    Run(page, [&](CRecordingSheet& sheet) {
        // Width 200 is the harder case, because a curve that went through pixels would come back
        // changed.
        Load(page, ProfileWith(sample), 200);
        // Blue, the third curve: drag its middle point (33, 17) to graph place (100, 100).
        qobject_cast<QAbstractButton*>(page.GetDlgItemWidget(IDC_GRADATION_BLUE))->click();
        EXPECT_TRUE(sheet.TakePosts().empty()) << "one single-channel mode to another copies nothing";
        CGraphWnd* graph = page.GetGraph();
        ASSERT_EQ(graph->GetActive(), 2);
        QWidget* w = graph->GetSafeHwnd();
        // (33, 17) in 0..255 is (26, 10) in 0..199 x 0..149.
        const CPoint from = graph->GraphToClient(26, 10), to = graph->GraphToClient(100, 100);
        // The mouse events need widget coordinates, hence the conversion by GraphToClient. The
        // press must hit the point so that it is dragged and no new one is added.
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(from.x, from.y));
        QTest::mouseMove(w, QPoint(to.x, to.y));
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(to.x, to.y));
        // Only some post is demanded, because the number sent during a drag is not the point here.
        EXPECT_FALSE(sheet.TakePosts().empty()) << "the graph's change is posted";

        CImageProfile stored;
        ASSERT_EQ(page.StoreToProfile(stored), 1);
        const CGradation g = GradationOf(stored);
        EXPECT_FALSE(g.GetOneCurve());
        // The two curves nobody touched must still equal the sample exactly, even though the whole
        // gradation is stored together.
        EXPECT_TRUE(g.GetCurve(0) == sample.GetCurve(0)) << "red was not edited";
        EXPECT_TRUE(g.GetCurve(1) == sample.GetCurve(1)) << "green was not edited";
        // The graph held the ends at (4, 0) and (195, 149); 4 * 255 / 199 = 5.1, 195 * 255 / 199 = 249.9,
        // and the moved point: 100 * 255 / 199 = 128.1, 100 * 255 / 149 = 171.1.
        EXPECT_TRUE(g.GetCurve(2) == Curve({{5, 0}, {128, 171}, {250, 255}}));
    });
}

TEST_F(GradationPageTest, SwitchingBetweenMasterAndSingleCopiesTheMasterCurveAndTellsTheSheet) {
    CGradationPage page;
    Run(page, [&](CRecordingSheet& sheet) {
        for (int id = IDC_GRADATION_MASTER; id <= IDC_GRADATION_BLUE; ++id)
            EXPECT_EQ(qobject_cast<QAbstractButton*>(page.GetDlgItemWidget(id))->icon().actualSize(QSize(64, 64)), QSize(16, 16))
                << "the picture of button " << id;
        Load(page, ProfileWith(SampleGradation(FALSE)), 256);
        qobject_cast<QAbstractButton*>(page.GetDlgItemWidget(IDC_GRADATION_MASTER))->click();
        // Going to master replaces the green and blue curves with the first one, so it counts as a
        // change and is posted.
        EXPECT_EQ(sheet.TakePosts().size(), 1u);
        EXPECT_EQ(page.GetGraph()->GetActive(), 0);
        CImageProfile master;
        ASSERT_EQ(page.StoreToProfile(master), 1);
        const CGradation m = GradationOf(master);
        EXPECT_TRUE(m.GetOneCurve());
        // Green had a curve of its own in the sample, so equality with the first curve proves the
        // copy.
        EXPECT_TRUE(m.GetCurve(1) == SampleGradation(FALSE).GetCurve(0));
        EXPECT_TRUE(m.GetCurve(2) == SampleGradation(FALSE).GetCurve(0));

        qobject_cast<QAbstractButton*>(page.GetDlgItemWidget(IDC_GRADATION_GREEN))->click();
        // Leaving master is posted as well, because the stored mode flag changes.
        EXPECT_EQ(sheet.TakePosts().size(), 1u);
        EXPECT_EQ(page.GetGraph()->GetActive(), 1);
        CImageProfile single;
        ASSERT_EQ(page.StoreToProfile(single), 1);
        EXPECT_FALSE(GradationOf(single).GetOneCurve());
        // Green was active when this was stored. The active channel isn't part of the profile, so
        // loading goes back to red.
        page.LoadFromProfile(single);
        EXPECT_EQ(CheckedMode(page), IDC_GRADATION_RED) << "a single-channel gradation loads with red active";
    });
}

TEST_F(GradationPageTest, ThePointerOverTheGraphShowsItsPlaceIn255AndMovesElsewhereClearIt) {
    CGradationPage page;
    Run(page, [&](CRecordingSheet&) {
        Load(page, ProfileWith(CGradation()), 200);
        CGraphWnd* graph = page.GetGraph();
        const CPoint at = graph->GraphToClient(100, 50);
        QTest::mouseMove(graph->GetSafeHwnd(), QPoint(at.x, at.y));
        EXPECT_EQ(Text(page, IDC_GRADATION_X), "128");  // 100 * 255 / 199
        EXPECT_EQ(Text(page, IDC_GRADATION_Y), "85");   // 50 * 255 / 149
        // The far corner must give exactly 255 on both axes: 199 * 255 / 199 and 149 * 255 / 149.
        const CPoint end = graph->GraphToClient(199, 149);
        QTest::mouseMove(graph->GetSafeHwnd(), QPoint(end.x, end.y));
        EXPECT_EQ(Text(page, IDC_GRADATION_X), "255");
        EXPECT_EQ(Text(page, IDC_GRADATION_Y), "255");
        // This place on the page is outside the graph, so the two fields are emptied instead of
        // keeping the last place.
        QTest::mouseMove(page.GetSafeHwnd(), QPoint(2, 2));
        EXPECT_EQ(Text(page, IDC_GRADATION_X), "");
        EXPECT_EQ(Text(page, IDC_GRADATION_Y), "");
    });
}

// The DISABLED_ prefix keeps this out of normal runs. It must be asked for, with the target folder
// in the environment.
TEST_F(ColorAdaptPagesTest, DISABLED_ScreenshotsOfThePages) {
    const char* folder = std::getenv("CALDERINE_SCREENSHOT_DIR");
    ASSERT_NE(folder, nullptr);
    CBrightContrastPage bright;
    CColorBalancePage balance;
    CGradationPage gradation;
    CImageProfile profile = ProfileWith(SampleGradation(FALSE));
    // A copy is changed and set back, which keeps the curves and the brightness already in the
    // profile.
    CColorAdapt adapt = profile.GetColorAdapt();
    adapt.LookupSetFarbBalance(-25, 0, 40);
    profile.SetColorAdapt(adapt);
    CRecordingSheet sheet;
    for (CColorAdaptPage* page : std::initializer_list<CColorAdaptPage*>{&bright, &balance, &gradation}) {
        page->LoadFromProfile(profile);
        sheet.AddPage(page);
    }
    AfxQueueModalScript([&](CWnd&) {
        const char* names[] = {"color_adapt_bright_contrast.png", "color_adapt_balance.png", "color_adapt_gradation.png"};
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(sheet.SetActivePage(i));
            SettleWindows();
            EXPECT_TRUE(SaveWindowsShot({sheet.GetSafeHwnd()}, folder, names[i]));
        }
        sheet.PressButton(PSBTN_CANCEL);
    });
    sheet.DoModal();
}

}  // namespace
