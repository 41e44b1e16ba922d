// The primaries dialogs: the launchers and the D50 box, edits and sliders, Reset and Cancel asking
// before changes are lost, OK refused for values that describe no colour space, and the picture
// variants' transform through the profile of each, stopped and restarted on every change.
#include "profiler/app/primaries_picture_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/res_chain.h"
#include "platform/base/ini_entries.h"
#include "platform/ui/button.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/scroll_bar.h"
#include "profiler/app/profiler_context.h"
#include "profiler/app/profiler_settings.h"
#include "profiler/engine/log_color_space.h"
#include "profiler/engine/scanner_profile.h"
#include "resources/huel7/primaries_ids.h"
#include "resources/huel7/wizard_ids.h"
#include "tests/colormgmt/color_settings_env.h"

namespace {

// sRGB's primaries and D65 with gamma 2.2, as a record and white.
CLogColorSpace SrgbColorSpace() {
    CPrimariesValues v;
    const double xy[8] = {0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.3127, 0.3290};
    for (int i = 0; i < 8; ++i) v.xy[i] = xy[i];
    for (int& p : v.positions) p = PositionOfGamma(2.2);
    LOGCOLORSPACE record{};
    CIEXYZ white{};
    EXPECT_TRUE(BuildColorSpace(v, &record, &white));
    CLogColorSpace space;
    space.Set(record, white);
    return space;
}

CString Text(CWnd& dlg, int id) {
    CString text;
    dlg.GetDlgItemText(id, text);
    return text;
}

// Sends only the notification and does not toggle a check box. Tests therefore set the new state
// with CheckDlgButton first and then call this, so that the handler reads the state it would find
// after a real click.
void Click(CWnd& dlg, int id) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(unsigned(id), BN_CLICKED), 0); }

int SliderPos(CWnd& dlg, int id) { return dlg.GetDlgItemAs<CScrollBar>(id)->GetScrollPos(); }

// A picture window stand-in: records the conversions it was asked to start and stop.
struct PictureLog {
    std::vector<std::string> calls;
    std::vector<const CFunc_8*> transforms;
    std::vector<HWND> windows;
};

class CFakePicture : public IPrimariesPicture {
public:
    // The widget has a default initializer and so exists before the constructor body runs, which
    // lets its handle be logged there.
    explicit CFakePicture(PictureLog& log) : m_log(log) { log.windows.push_back(m_widget.get()); }
    HWND GetSafeHwnd() const override { return m_widget.get(); }
    void StartConversion(const CFunc_8* transform) override {
        m_log.calls.push_back("start");
        m_log.transforms.push_back(transform);
    }
    void StopConversion() override { m_log.calls.push_back("stop"); }

private:
    PictureLog& m_log;
    std::unique_ptr<QWidget> m_widget = std::make_unique<QWidget>();
};

class PrimariesDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        AfxGetResourceChain().Clear();
        ASSERT_TRUE(AfxGetResourceChain().AddFile(CALDERINE_HUEL7_BUNDLE, &error)) << error.c_str();
        settings.SetIniFileName(GetMainIniPath());
        settings.SetUserSettings(env.user.get());
        // Loading comes after the ini file name and the user settings have been set, since those
        // are where it reads from.
        settings.LoadSettings();
        AfxGetProfilerContext() = CProfilerContext{&settings, 0, nullptr};
        AfxClearModalScripts();
        // The factory replaces real picture windows. A path containing "bad" acts as a picture
        // that cannot be loaded, and others get a fake that writes to the fixture's log.
        SetPrimariesPictureFactory([this](const char* path, CWnd*, unsigned command) -> std::unique_ptr<IPrimariesPicture> {
            EXPECT_EQ(command, unsigned(IDC_PRIM_PICTURE_NOTIFY));
            if (std::string(path).find("bad") != std::string::npos) return nullptr;
            return std::make_unique<CFakePicture>(log);
        });
    }
    void TearDown() override {
        // Each message a test expects must really have been asked, so a question that the dialog
        // skips fails here even if the test itself does not look.
        EXPECT_EQ(env.messages.Remaining(), 0u);
        // The factory captures the fixture, so it must not stay installed after the test.
        SetPrimariesPictureFactory(nullptr);
        AfxClearModalScripts();
        AfxGetProfilerContext() = CProfilerContext{};
        AfxGetResourceChain().Clear();
    }

    // A modeless monitor dialog over the colour space.
    std::unique_ptr<CMonitorPrimariesDlg> Open(const CLogColorSpace& space) {
        auto dlg = std::make_unique<CMonitorPrimariesDlg>();
        // The colour space is handed over before Create, so the controls are filled from it when
        // the window opens. The last argument sets the D50 box, which is checked only for a white
        // that is exactly D50.
        dlg->SetColorSpace(space.m_colorSpace, space.m_white, IsD50(space.m_white));
        if (!dlg->Create(IDD_PRIMARIES)) return nullptr;
        dlg->ShowWindow(SW_SHOWNORMAL);
        QApplication::processEvents();
        return dlg;
    }

    ColorSettingsEnv env;
    CProfilerSettings settings{1};
    PictureLog log;
};

TEST_F(PrimariesDlgTest, AWhiteOfExactlyD50OpensCheckedAndOkStoresD50) {
    CLogColorSpace space = SrgbColorSpace();
    space.m_white = kD50Fixed;
    // Marked invalid first, so that finding it valid afterwards proves OK has stored a new record.
    space.m_valid = 0;
    // The script runs while the launcher shows its modal dialog, and has to close that dialog
    // itself for the launcher to return.
    AfxQueueModalScript([](CWnd& w) {
        EXPECT_EQ(w.IsDlgButtonChecked(IDC_PRIM_D50), UINT(BST_CHECKED));
        EXPECT_FALSE(w.GetDlgItem(IDC_PRIM_WHITE_X)->IsWindowEnabled());
        EXPECT_EQ(Text(w, IDC_PRIM_WHITE_X), "0.3457");
        EXPECT_EQ(Text(w, IDC_PRIM_WHITE_Y), "0.3585");
        EXPECT_EQ(Text(w, IDC_PRIM_GAMMA_GREEN), "2.20");
        // The white edits are not taken while the box is checked.
        w.SetDlgItemText(IDC_PRIM_WHITE_X, "0.3000");
        w.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(EditMonitorPrimaries(space, nullptr));
    EXPECT_TRUE(space.IsValid());
    EXPECT_TRUE(IsD50(space.m_white));
}

TEST_F(PrimariesDlgTest, OtherWhiteOpensUncheckedAndCancelWithoutChangeAsksNothing) {
    CLogColorSpace space = SrgbColorSpace();
    const CLogColorSpace before = space;
    AfxQueueModalScript([](CWnd& w) {
        EXPECT_EQ(w.IsDlgButtonChecked(IDC_PRIM_D50), UINT(BST_UNCHECKED));
        EXPECT_TRUE(w.GetDlgItem(IDC_PRIM_WHITE_X)->IsWindowEnabled());
        EXPECT_EQ(Text(w, IDC_PRIM_RED_X), "0.6400");
        EXPECT_EQ(Text(w, IDC_PRIM_WHITE_X), "0.3127");
        EXPECT_EQ(Text(w, IDC_PRIM_WHITE_Y), "0.3290");
        EXPECT_EQ(w.IsDlgButtonChecked(IDC_PRIM_SAME_GAMMA), UINT(BST_CHECKED));
        w.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    // Uses the scanner launcher where the test before used the monitor one, so both are covered.
    // The record must be unchanged to the byte after Cancel.
    EXPECT_FALSE(EditScannerPrimaries(space, nullptr));
    EXPECT_EQ(env.messages.AskedCount(), 0u);
    EXPECT_EQ(std::memcmp(&space.m_colorSpace, &before.m_colorSpace, sizeof(LOGCOLORSPACE)), 0);
}

TEST_F(PrimariesDlgTest, CancelAfterAChangeAsksAndStaysOpenUnlessYes) {
    CLogColorSpace space = SrgbColorSpace();
    AfxQueueModalScript([this](CWnd& w) {
        QWidget* edit = w.GetDlgItemWidget(IDC_PRIM_GAMMA_RED);
        edit->setFocus();
        // Typed text that is no gamma still counts as a change.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
        // A real key press goes through the edit as typing does. The text is then no number, so
        // the slider keeps the position for 2.2, yet the dialog must count as modified.
        QApplication::sendEvent(edit, &key);
        EXPECT_EQ(SliderPos(w, IDC_PRIM_GAMMA_RED_BAR), PositionOfGamma(2.2));
        // No and Cancel both keep the dialog open, and only Yes discards. The question comes again
        // each time, because an unanswered change remains a change.
        env.messages.Expect(IDS_WIZ_DISCARD, IDNO);
        w.SendMessage(WM_COMMAND, IDCANCEL, 0);
        env.messages.Expect(IDS_WIZ_DISCARD, IDCANCEL);
        w.SendMessage(WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(w.IsWindowVisible());
        env.messages.Expect(IDS_WIZ_DISCARD, IDYES);
        w.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(EditMonitorPrimaries(space, nullptr));
    EXPECT_EQ(env.messages.AskedCount(), 3u);
}

TEST_F(PrimariesDlgTest, GammaEditsTakeOnlyGammasFromPointTwoToFive) {
    auto dlg = Open(SrgbColorSpace());
    ASSERT_TRUE(dlg);
    ASSERT_TRUE(dlg->IsSameGamma());
    dlg->CheckDlgButton(IDC_PRIM_SAME_GAMMA, BST_UNCHECKED);
    Click(*dlg, IDC_PRIM_SAME_GAMMA);
    ASSERT_FALSE(dlg->IsSameGamma());
    const int start = PositionOfGamma(2.2);
    // The refused texts come first, while the position is still the starting one; after an
    // accepted value they would leave that value instead. The limits themselves are accepted: 0.2
    // is -10000, 1 is 0 and 5 is 10000. Red must stay put throughout, since the channels are no
    // longer linked.
    struct Case {
        const char* text;
        int position;
    } cases[] = {{"0.19", start}, {"5.01", start}, {"two", start}, {"5", 10000}, {"0.2", -10000}, {"1", 0}};
    for (const Case& c : cases) {
        dlg->SetDlgItemText(IDC_PRIM_GAMMA_GREEN, c.text);
        EXPECT_EQ(SliderPos(*dlg, IDC_PRIM_GAMMA_GREEN_BAR), c.position) << c.text;
        EXPECT_EQ(dlg->GetValues().positions[1], c.position) << c.text;
        EXPECT_EQ(dlg->GetValues().positions[0], start) << c.text;
    }
    // With the same gamma the other two follow, text and slider.
    dlg->CheckDlgButton(IDC_PRIM_SAME_GAMMA, BST_CHECKED);
    Click(*dlg, IDC_PRIM_SAME_GAMMA);
    dlg->SetDlgItemText(IDC_PRIM_GAMMA_BLUE, "1.8");
    for (int bar : {IDC_PRIM_GAMMA_RED_BAR, IDC_PRIM_GAMMA_GREEN_BAR, IDC_PRIM_GAMMA_BLUE_BAR})
        EXPECT_EQ(SliderPos(*dlg, bar), PositionOfGamma(1.8)) << bar;
    // The follower gets the text as typed, "1.8", not rewritten with two decimals as the sliders
    // do.
    EXPECT_EQ(Text(*dlg, IDC_PRIM_GAMMA_RED), "1.8");
    EXPECT_TRUE(dlg->IsModified());
    dlg->DestroyWindow();
}

TEST_F(PrimariesDlgTest, SlidersStepAndStopAtTheEndsAndWriteTheGamma) {
    auto dlg = Open(SrgbColorSpace());
    ASSERT_TRUE(dlg);
    CWnd* bar = dlg->GetDlgItem(IDC_PRIM_GAMMA_RED_BAR);
    // The thumb position arrives as 16 bits. From 9900 a line and a page step would pass the end,
    // so the result must be held at 10000, and the same gamma setting carries it to all three
    // bars.
    dlg->OnHScroll(SB_THUMBTRACK, UINT(static_cast<unsigned short>(9900)), bar);
    dlg->OnHScroll(SB_LINERIGHT, 0, bar);
    dlg->OnHScroll(SB_PAGERIGHT, 0, bar);
    for (int b : {IDC_PRIM_GAMMA_RED_BAR, IDC_PRIM_GAMMA_GREEN_BAR, IDC_PRIM_GAMMA_BLUE_BAR}) EXPECT_EQ(SliderPos(*dlg, b), 10000);
    EXPECT_EQ(Text(*dlg, IDC_PRIM_GAMMA_BLUE), "5.00");
    // As an unsigned short, -9950 is 55586, so the handler has to read it back as a signed value
    // to land near the left end.
    dlg->OnHScroll(SB_THUMBTRACK, UINT(static_cast<unsigned short>(-9950)), bar);
    dlg->OnHScroll(SB_PAGELEFT, 0, bar);
    EXPECT_EQ(dlg->GetValues().positions[0], -10000);
    EXPECT_EQ(Text(*dlg, IDC_PRIM_GAMMA_RED), "0.20");
    // Codes that move nothing leave the position.
    dlg->OnHScroll(SB_ENDSCROLL, 0, bar);
    EXPECT_EQ(SliderPos(*dlg, IDC_PRIM_GAMMA_RED_BAR), -10000);
    dlg->DestroyWindow();
}

TEST_F(PrimariesDlgTest, ChromaticityEditsAndDragsMoveTheDiagram) {
    auto dlg = Open(SrgbColorSpace());
    ASSERT_TRUE(dlg);
    dlg->SetDlgItemText(IDC_PRIM_GREEN_Y, "0.7050");
    EXPECT_DOUBLE_EQ(dlg->GetValues().xy[3], 0.705);
    // Text that is no number leaves the last good value, 0.30, in place while the edit shows the
    // new text.
    dlg->SetDlgItemText(IDC_PRIM_GREEN_X, "abc");
    EXPECT_DOUBLE_EQ(dlg->GetValues().xy[2], 0.30);
    EXPECT_TRUE(dlg->IsModified());
    // A drag reports its point in thousandths, so 700 and 290 are x 0.7 and y 0.29; point 0 is
    // red. The edits are rewritten with four decimals.
    dlg->OnPointMoved(0, 700, 290);
    EXPECT_DOUBLE_EQ(dlg->GetValues().xy[0], 0.7);
    EXPECT_EQ(Text(*dlg, IDC_PRIM_RED_X), "0.7000");
    EXPECT_EQ(Text(*dlg, IDC_PRIM_RED_Y), "0.2900");
    // Reset asks first, then brings back the loaded values.
    env.messages.Expect(IDS_WIZ_DISCARD, IDYES);
    Click(*dlg, IDC_PRIM_RESET);
    EXPECT_EQ(Text(*dlg, IDC_PRIM_RED_X), "0.6400");
    EXPECT_NEAR(dlg->GetValues().xy[3], 0.60, 1e-4);
    EXPECT_FALSE(dlg->IsModified());
    dlg->DestroyWindow();
}

TEST_F(PrimariesDlgTest, D50BoxRestoresTheSavedWhiteWithoutCountingAsAChange) {
    auto dlg = Open(SrgbColorSpace());
    ASSERT_TRUE(dlg);
    // Checking the box replaces the shown white with D50, but the former white has to be kept
    // somewhere, because unchecking must bring back 0.3127 and 0.3290 rather than leave D50 in the
    // edits.
    dlg->CheckDlgButton(IDC_PRIM_D50, BST_CHECKED);
    Click(*dlg, IDC_PRIM_D50);
    EXPECT_EQ(Text(*dlg, IDC_PRIM_WHITE_X), "0.3457");
    EXPECT_FALSE(dlg->GetDlgItem(IDC_PRIM_WHITE_Y)->IsWindowEnabled());
    dlg->CheckDlgButton(IDC_PRIM_D50, BST_UNCHECKED);
    Click(*dlg, IDC_PRIM_D50);
    EXPECT_EQ(Text(*dlg, IDC_PRIM_WHITE_X), "0.3127");
    EXPECT_EQ(Text(*dlg, IDC_PRIM_WHITE_Y), "0.3290");
    EXPECT_EQ(Text(*dlg, IDC_PRIM_RED_X), "0.6400");
    EXPECT_TRUE(dlg->GetDlgItem(IDC_PRIM_WHITE_Y)->IsWindowEnabled());
    EXPECT_FALSE(dlg->IsModified());
    // No message is expected here: with nothing modified, the answer must be yes without a
    // question.
    EXPECT_TRUE(dlg->QueryDiscard());
    dlg->DestroyWindow();
}

TEST_F(PrimariesDlgTest, OkIsRefusedWhileThePrimariesDescribeNoColourSpace) {
    CLogColorSpace space = SrgbColorSpace();
    const CLogColorSpace before = space;
    AfxQueueModalScript([this](CWnd& w) {
        struct Case {
            int id;
            const char* text;
        } cases[] = {{IDC_PRIM_RED_Y, "0"}, {IDC_PRIM_BLUE_X, "-0.1"}, {IDC_PRIM_GREEN_Y, "0.9"}};
        for (const Case& c : cases) {
            const CString old = Text(w, c.id);
            w.SetDlgItemText(c.id, c.text);
            env.messages.Expect(IDS_PRIM_INVALID, IDOK);
            w.SendMessage(WM_COMMAND, IDOK, 0);
            EXPECT_TRUE(w.IsWindowVisible()) << c.text;
            w.SetDlgItemText(c.id, old.c_str());
        }
        // Green on the line from red to blue.
        w.SetDlgItemText(IDC_PRIM_GREEN_X, "0.395");
        w.SetDlgItemText(IDC_PRIM_GREEN_Y, "0.195");
        env.messages.Expect(IDS_PRIM_INVALID, IDOK);
        w.SendMessage(WM_COMMAND, IDOK, 0);
        env.messages.Expect(IDS_WIZ_DISCARD, IDYES);
        w.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(EditMonitorPrimaries(space, nullptr));
    EXPECT_EQ(std::memcmp(&space.m_colorSpace, &before.m_colorSpace, sizeof(LOGCOLORSPACE)), 0);
}

TEST_F(PrimariesDlgTest, MonitorPicturesConvertThroughTheInputProfileAndRestartOnChanges) {
    auto dlg = Open(SrgbColorSpace());
    ASSERT_TRUE(dlg);
    EXPECT_TRUE(dlg->GetDlgItem(IDC_PRIM_PICTURE)->IsWindowVisible());
    EXPECT_FALSE(dlg->OpenPicture("/pictures/bad.tif"));
    ASSERT_TRUE(dlg->OpenPicture("/pictures/one.tif"));
    ASSERT_TRUE(dlg->GetTransform());
    EXPECT_EQ(log.calls, std::vector<std::string>{"start"});
    // Monitor primaries of sRGB through the sRGB input profile: about the same RGB.
    const BYTE in[3] = {200, 120, 90};
    BYTE out[3];
    dlg->GetTransform()->Trn(in, out);
    // Both sides are sRGB but one uses a plain 2.2 gamma, and values are rounded, so a small
    // difference is allowed.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(out[c], in[c], 8) << c;
    const BYTE before = out[0];
    log.calls.clear();
    dlg->SetDlgItemText(IDC_PRIM_GAMMA_RED, "1.0");  // same gamma: all channels linear
    EXPECT_EQ(log.calls, (std::vector<std::string>{"stop", "start"}));
    dlg->GetTransform()->Trn(in, out);
    // Input 120 is about 0.19 in linear light, near 49 as a byte, which is well under the limit of
    // 80.
    EXPECT_LT(out[1], 120 - 40);  // without the output gamma the linear values show darker
    EXPECT_NE(out[0], before);
    // Primaries that are no colour space leave the preview as it was.
    dlg->GetTransform()->Trn(in, out);
    const BYTE kept[3] = {out[0], out[1], out[2]};
    log.calls.clear();
    dlg->SetDlgItemText(IDC_PRIM_BLUE_Y, "0");
    dlg->GetTransform()->Trn(in, out);
    EXPECT_EQ(std::memcmp(out, kept, 3), 0);
    // Not even a stop may be logged: the running preview keeps its last usable transform until the
    // values make sense again.
    EXPECT_TRUE(log.calls.empty());
    // A picture opened meanwhile waits for usable values.
    ASSERT_TRUE(dlg->OpenPicture("/pictures/waiting.tif"));
    EXPECT_TRUE(log.calls.empty());
    dlg->SetDlgItemText(IDC_PRIM_BLUE_Y, "0.06");
    // Both pictures are stopped before either is started, so none is still converting while the
    // transform is exchanged. The waiting picture gets its first start here.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"stop", "stop", "start", "start"}));
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PRIM_PICTURE_NOTIFY, 2), LPARAM(log.windows[1]));
    // The window's close notification takes it out of the list.
    ASSERT_TRUE(dlg->OpenPicture("/pictures/two.tif"));
    EXPECT_EQ(dlg->GetPictureCount(), 2u);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PRIM_PICTURE_NOTIFY, 2), 0);
    EXPECT_EQ(dlg->GetPictureCount(), 2u);  // from no picture window
    // Code 1 from the third window closes it just as code 2 did for the second, which leaves only
    // the first picture.
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PRIM_PICTURE_NOTIFY, 1), LPARAM(log.windows[2]));
    EXPECT_EQ(dlg->GetPictureCount(), 1u);
    // OK stops and closes the rest.
    log.calls.clear();
    dlg->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(dlg->GetPictureCount(), 0u);
    EXPECT_EQ(log.calls, std::vector<std::string>{"stop"});
    dlg->DestroyWindow();
}

TEST_F(PrimariesDlgTest, PictureButtonStartsInTheLastPicturesFolderAndRemembersALoadedOne) {
    auto owned = std::make_unique<CScriptedDialogService>();
    // The reference stays good after the move, because only the pointer changes hands. It ends
    // when the service is replaced on the last line, so the requests are examined before that.
    CScriptedDialogService& files = *owned;
    AfxSetDialogService(std::move(owned));
    env.user->PutString(IniHuelLastPicture, "/pictures/old/last.tif");
    auto dlg = Open(SrgbColorSpace());
    ASSERT_TRUE(dlg);
    // The answers are used in order, one for each click: a picture that fails to load, one that
    // loads, and a cancelled dialog. The third request shows what the second remembered, and the
    // cancel must not change it.
    files.AnswerFile({"/pictures/new/bad.tif"});
    files.AnswerFile({"/pictures/new/good.tif"});
    files.CancelFile();
    for (int i = 0; i < 3; ++i) Click(*dlg, IDC_PRIM_PICTURE);
    ASSERT_EQ(files.Requests().size(), 3u);
    const CFileRequest& first = files.Requests()[0].file;
    EXPECT_TRUE(first.open);
    EXPECT_EQ(first.initialDir, "/pictures/old");
    EXPECT_EQ(first.fileName, "last.tif");
    EXPECT_EQ(first.filter.Right(2), "||");
    EXPECT_EQ(first.flags & (OFN_HIDEREADONLY | OFN_FILEMUSTEXIST), DWORD(OFN_HIDEREADONLY | OFN_FILEMUSTEXIST));
    // The picture that did not load is not remembered; the one that did is, and starts the next dialog.
    EXPECT_EQ(files.Requests()[1].file.initialDir, "/pictures/old");
    EXPECT_EQ(files.Requests()[2].file.initialDir, "/pictures/new");
    EXPECT_EQ(files.Requests()[2].file.fileName, "good.tif");
    EXPECT_EQ(env.user->GetString(IniHuelLastPicture), "/pictures/new/good.tif");
    EXPECT_EQ(dlg->GetPictureCount(), 1u);
    dlg->DestroyWindow();
    AfxSetDialogService(nullptr);
}

TEST_F(PrimariesDlgTest, ScannerPictureNeedsAMonitorProfileWithAMatrix) {
    CLogColorSpace space = SrgbColorSpace();
    {
        CScannerPrimariesDlg dlg;
        dlg.SetColorSpace(space.m_colorSpace, space.m_white, 0);
        ASSERT_TRUE(dlg.Create(IDD_PRIMARIES));
        ASSERT_TRUE(dlg.OpenPicture("/pictures/scan.tif"));
        const BYTE in[3] = {128, 128, 128};
        BYTE out[3];
        dlg.GetTransform()->Trn(in, out);
        // An equal grey should stay grey and keep its level through both profiles, apart from
        // small differences between the curves.
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(out[c], 128, 6) << c;
        dlg.DestroyWindow();
    }
    settings.SetMonitorProfile("missing.icc");
    CScannerPrimariesDlg dlg;
    dlg.SetColorSpace(space.m_colorSpace, space.m_white, 0);
    ASSERT_TRUE(dlg.Create(IDD_PRIMARIES));
    // Without a usable monitor profile there is nothing to convert to, so the user is told and no
    // picture is added to the list.
    env.messages.Expect(IDS_PRIM_NO_MONITOR_PROFILE, IDOK);
    EXPECT_FALSE(dlg.OpenPicture("/pictures/scan.tif"));
    EXPECT_EQ(dlg.GetPictureCount(), 0u);
    dlg.DestroyWindow();
}

}  // namespace
