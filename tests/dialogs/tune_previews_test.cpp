// The tune previews offscreen, with lcms2-made profiles and a BMP snapshot: the two default
// previews, the list kept in the user settings and read back (a caption with a blank whole, stale
// lines gone), a proof preview without its printer profile file not made while the others are, the
// no-management mark of a CMYK image, a closed preview leaving the list, the settings dialog and the
// window menu, and the colour values of the pixel under the mouse.
#include "dialogs/tune_preview_list_dlg.h"

#include "colormgmt/color_transform.h"
#include "colormgmt/image_profile.h"
#include "colormgmt/rgb_profile.h"
#include "dialogs/color_values_dlg.h"
#include "dialogs/preview_chain.h"
#include "dialogs/row_transform.h"
#include "dialogs/settings_dialogs.h"
#include "dialogs/tool_wnd.h"
#include "dialogs/tune_preview_dlg.h"
#include "dialogs/tune_preview_wnd.h"
#include "platform/base/ini_file.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/image/color_adapt.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/menu.h"
#include "platform/ui/tool_bar_static.h"
#include "resources/qvui7/color_values_ids.h"
#include "resources/qvui7/tune_previews_ids.h"
#include "tests/dialogs/tune_fixture.h"
#include "tests/support/bmp_file.h"
#include "tests/support/qt/screenshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

// Several rounds, because handling one event may post others that the same round does not reach.
void Pump() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

std::string Title(const CWnd& w) {
    CString title;
    w.GetWindowText(title);
    return title.c_str();
}

class TunePreviewsTest : public TuneFixture {
protected:
    void SetUp() override {
        TuneFixture::SetUp();
        // A failed ASSERT in the base returns only from the base's SetUp, so it has to be asked
        // for here before more is built on it.
        if (HasFatalFailure()) return;
        auto menus = std::make_unique<CScriptedPopupMenuService>();
        // Kept for queuing choices and reading requests; the ownership moves to the global service
        // on the next line.
        m_menus = menus.get();
        AfxSetPopupMenuService(std::move(menus));
        ASSERT_TRUE(m_sheet.CreateEx(0, nullptr, "sheet", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(700, 200, 1000, 500), nullptr, 0));
        Pump();
    }
    // Taken down in the reverse order of creation: the list first, as it was created on the sheet,
    // then the sheet, then the services. Events are pumped after each window, so that what its end
    // posted is handled while the services still exist. The list is null if a test did not get as
    // far as Open.
    void TearDown() override {
        if (m_list) m_list->DestroyWindow();
        Pump();
        m_sheet.DestroyWindow();
        Pump();
        AfxSetPopupMenuService(nullptr);
        TuneFixture::TearDown();
    }
    // The list on the chain, its previews loaded around the sheet.
    void Open(CPreviewChain& chain) {
        // Created with new and not deleted in this fixture: a test ends the list by DestroyWindow.
        m_list = new CTunePreviewListDlg(&chain);
        ASSERT_TRUE(m_list->Create(&m_sheet));
        CRect sheet;
        m_sheet.GetWindowRect(&sheet);
        // Reads the stored lines, so Store has to be called before Open.
        m_list->LoadPreviews(sheet);
        Pump();
    }
    // The captions in the list's order, taken from the preview windows and not from the list box.
    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (int i = 0; i < m_list->GetPreviewCount(); ++i) captions.push_back(m_list->GetPreview(i)->GetCaption().c_str());
        return captions;
    }
    // Rebuilds each line as key=value, so a test checks the numbering of the keys together with
    // their contents.
    std::vector<std::string> StoredLines() const {
        std::vector<std::string> lines;
        for (const CString& key : m_usm.SectionKeys("TunePreviewList"))
            lines.push_back((key + "=" + m_usm.GetString("TunePreviewList", key.c_str(), "")).c_str());
        return lines;
    }
    // The keys count from 1: lines[0] goes to TunePreview1. Keys beyond the given lines are left
    // as they are.
    void Store(const std::vector<std::string>& lines) {
        for (size_t i = 0; i < lines.size(); ++i)
            m_usm.PutString("TunePreviewList", ("TunePreview" + std::to_string(i + 1)).c_str(), lines[i].c_str());
    }
    // Waits for any picture, so it returns after one round if an earlier conversion has already
    // left one. It therefore shows the end of a conversion only for a preview that had no picture
    // before.
    static bool WaitForPicture(CProgressDibWnd& preview) {
        for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
            QApplication::processEvents();
            if (preview.GetPicture()) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

    CScriptedPopupMenuService* m_menus = nullptr;
    CWnd m_sheet;
    CTunePreviewListDlg* m_list = nullptr;
};

TEST_F(TunePreviewsTest, WithoutStoredPreviewsTheOriginalAndTheFirstAdaptedOpenBesideTheSheet) {
    CPreviewChain chain(m_picture.c_str(), m_rgb, 0);
    Open(chain);
    ASSERT_EQ(m_list->GetPreviewCount(), 2);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Original", "Adapted 1"}));
    EXPECT_EQ(m_list->GetPreview(0)->IsAdapted(), 0);
    EXPECT_EQ(m_list->GetPreview(1)->IsAdapted(), 1);
    CRect sheet, first;
    m_sheet.GetWindowRect(&sheet);
    m_list->GetPreview(0)->GetWindowRect(&first);
    EXPECT_TRUE(m_list->GetPreview(0)->IsWindowVisible());
    // The right edge of a CRect is exclusive, so equal values mean that the two windows touch
    // without a gap or an overlap.
    EXPECT_EQ(first.right, sheet.left) << "arranged beside the sheet as the palettes are";

    // The refresh converts each preview through a colour link.
    m_list->RefreshAll();
    for (int i = 0; i < 2; ++i) {
        // The mark is read only after the picture has arrived, when the conversion is known to
        // have run.
        ASSERT_TRUE(WaitForPicture(*m_list->GetPreview(i)));
        EXPECT_EQ(m_list->GetPreview(i)->GetNoManagementMark(), 0);
    }
    EXPECT_EQ(Title(*m_list->GetPreview(1)), "Adapted 1");

    // The next one counts on; the tool bar's button makes it too.
    CToolBarStatic* bar = static_cast<CToolBarStatic*>(m_list->GetDlgItem(IDC_TUNE_LIST_TOOLBAR));
    ASSERT_NE(bar, nullptr);
    // Clicks the real button, so the way from the tool bar's command to the list is tested as
    // well.
    bar->GetButtonWidget(bar->CommandToIndex(ID_TUNE_NEW_PREVIEW))->click();
    Pump();
    ASSERT_EQ(m_list->GetPreviewCount(), 3);
    // The number goes on from "Adapted 1"; "Original" does not use one up.
    EXPECT_EQ(Captions().back(), "Adapted 2");
    EXPECT_EQ(m_list->GetPreview(2)->IsAdapted(), 1);
    EXPECT_EQ(m_messages.AskedCount(), 0u);
}

TEST_F(TunePreviewsTest, TheListShowsWhereAskedWithinTheWorkAreaAndHidesOnClose) {
    CPreviewChain chain(m_picture.c_str(), m_rgb, 0);
    Open(chain);
    // Loading shows the previews but leaves the list itself hidden until ShowAt.
    EXPECT_FALSE(m_list->IsWindowVisible());
    // So close to the lower right corner of the work area, 1280 by 984, that the list would stick
    // out on both sides unless it is moved back.
    m_list->ShowAt(1270, 970);
    Pump();
    CRect rect;
    m_list->GetWindowRect(&rect);
    EXPECT_TRUE(m_list->IsWindowVisible());
    EXPECT_LE(rect.right, 1280);
    EXPECT_LE(rect.bottom, 984);
    EXPECT_GT(rect.left, 1000) << "shifted back only as far as needed";
    m_list->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(m_list->IsWindowVisible()) << "hidden, not destroyed";
    // The window survives the close, so it can be shown again with its previews kept.
    EXPECT_TRUE(m_list->IsWindow());
}

TEST_F(TunePreviewsTest, TheSavedListComesBackWholeAndStaleLinesGo) {
    // The fields are adapted, managed and proof flags, then the caption. The second caption has a
    // comma of its own, which would cut it short if the line were simply split at commas.
    Store({"0,1,0,Plain", "1,0,0,Warm paper, matt", "1,1,0,Gone"});
    CPreviewChain chain(m_picture.c_str(), m_rgb, 0);
    Open(chain);
    ASSERT_EQ(Captions(), (std::vector<std::string>{"Plain", "Warm paper, matt", "Gone"})) << "read to the end of the line";
    // Three lines were read, so the next preview gets number 4.
    EXPECT_EQ(m_list->GetNextNumber(), 4);
    EXPECT_EQ(m_list->GetPreview(1)->IsColorManaged(), 0);

    // Closing the chosen preview (the tool bar's close) takes it off the list.
    CListBox* list = m_list->GetDlgItemAs<CListBox>(IDC_TUNE_LIST);
    // Index 2 is "Gone", the last of the three.
    list->SetCurSel(2);
    m_list->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TUNE_CLOSE_PREVIEW, BN_CLICKED), 0);
    Pump();
    ASSERT_EQ(m_list->GetPreviewCount(), 2);

    // The question must be queued before the command, which asks it while it is being handled.
    // With No, the stored list still has the line of the preview closed above.
    m_messages.Expect(IDS_TUNE_SAVE_LIST, IDNO);
    m_list->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TUNE_LIST_SAVE, BN_CLICKED), 0);
    EXPECT_EQ(StoredLines().size(), 3u) << "No keeps the stored list";
    m_messages.Expect(IDS_TUNE_SAVE_LIST, IDYES);
    m_list->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TUNE_LIST_SAVE, BN_CLICKED), 0);
    // Saving writes the two remaining previews from 1 on and removes the old TunePreview3, which
    // would otherwise bring "Gone" back.
    EXPECT_EQ(StoredLines(), (std::vector<std::string>{"TunePreview1=0,1,0,Plain", "TunePreview2=1,0,0,Warm paper, matt"}));
    EXPECT_EQ(m_messages.Remaining(), 0u);

    // And a new list reads it as it was saved, without the installation's presets after it.
    for (int i = 1; i <= 3; ++i)
        m_main.PutString("TunePreviewList", ("TunePreview" + std::to_string(i)).c_str(), "0,1,0,Preset");
    m_list->DestroyWindow();
    Pump();
    Open(chain);
    // TunePreview3 now exists only among the installation's keys. A fallback for each missing key
    // would add "Preset" as a third preview, so the user's list has to be taken as a whole or not
    // at all.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Plain", "Warm paper, matt"}));
}

TEST_F(TunePreviewsTest, WithoutAListOfTheUsersTheInstallationsPresetsOpen) {
    // Written to the file that stands behind the user's settings; the user's own section stays
    // empty.
    m_main.PutString("TunePreviewList", "TunePreview1", "1,1,0,Preset");
    CPreviewChain chain(m_picture.c_str(), m_rgb, 0);
    Open(chain);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Preset"}));
}

TEST_F(TunePreviewsTest, StoredLinesTheCaptionCutAtSixtyFourCharactersAndNoNumbersRefused) {
    struct Case {
        std::string line;
        bool read;
        int adapted, managed, proof;
        std::string caption;
    };
    const std::string longCaption(70, 'x');
    // Blanks inside and after the caption are kept, and an empty caption is accepted as long as
    // the third comma is there. "1,1,0" lacks that comma and "1,x,0,cap" has a field that is no
    // number, so both are refused.
    for (const Case& c : {Case{"1,0,1,A b  c ", true, 1, 0, 1, "A b  c "}, Case{"0,1,0,", true, 0, 1, 0, ""},
                          Case{"1,1,0," + longCaption, true, 1, 1, 0, std::string(64, 'x')},
                          Case{"1,x,0,cap", false, 0, 0, 0, ""}, Case{"1,1,0", false, 0, 0, 0, ""}}) {
        SCOPED_TRACE(c.line);
        int adapted = 0, managed = 0, proof = 0;
        CString caption;
        ASSERT_EQ(CTunePreviewWnd::ParseIniLine(c.line.c_str(), &adapted, &managed, &proof, &caption), c.read);
        // After a refusal the outputs are not looked at; callers should not count on them either.
        if (!c.read) continue;
        EXPECT_EQ((std::vector<int>{adapted, managed, proof}), (std::vector<int>{c.adapted, c.managed, c.proof}));
        EXPECT_EQ(caption.c_str(), c.caption);
    }
}

TEST_F(TunePreviewsTest, AProofWithoutItsPrinterProfileFileIsNotMadeTheOthersAre) {
    Store({"1,1,1,Proof", "0,1,0,Plain", "1,0,1,Proof unmanaged"});
    // The fixture has already loaded this profile into memory, so the proof is refused because of
    // the missing file and not for want of a loaded profile.
    fs::remove(m_dir.file("printer.icm"));
    CPreviewChain chain(m_picture.c_str(), m_rgb, 0);
    Open(chain);
    // The third line has the proof flag too, but without colour management it needs no printer
    // profile and is made.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Plain", "Proof unmanaged"}));

    // Turning the proof on in the settings then asks 20540 and keeps it off.
    CTunePreviewWnd* plain = m_list->GetPreview(0);
    plain->OpenSettings(m_list);
    CTunePreviewDlg* settings = plain->GetSettingsDialog();
    ASSERT_NE(settings, nullptr);
    // "Plain" is colour managed, so its proof box can be clicked.
    qobject_cast<QAbstractButton*>(settings->GetDlgItemWidget(IDC_TUNE_PROOF))->click();
    settings->SendMessage(WM_COMMAND, IDOK, 0);
    Pump();
    EXPECT_EQ(plain->IsProof(), 0);
    // The settings dialog closes even though the proof was refused.
    EXPECT_EQ(plain->GetSettingsDialog(), nullptr);
    // The fixture acknowledges OK boxes by itself, so the message is looked up afterwards and not
    // queued with Expect.
    ASSERT_EQ(m_messages.AskedCount(), 1u);
    EXPECT_EQ(m_messages.Asked()[0].stringId, unsigned(IDS_TUNE_PROOF_FILES));
}

TEST_F(TunePreviewsTest, ACmykImageIsMarkedAsNotColourManaged) {
    CImageProfile cmyk;
    cmyk.SetCmyk(4);
    CPreviewChain chain(m_picture.c_str(), cmyk, 1);
    Open(chain);
    m_list->RefreshAll();
    ASSERT_EQ(m_list->GetPreviewCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(m_list->GetPreview(i)->GetNoManagementMark(), 1);
        // The mark is added to the window's title only; the caption, which is what gets stored,
        // stays without it.
        EXPECT_EQ(Title(*m_list->GetPreview(i)), Captions()[size_t(i)] + " - not colour managed");
    }
}

// The snapshot's 3-byte rows never go through a CMYK transform, whose pixels are 4 bytes: they show
// the adaptation alone (ASan holds the row bounds).
TEST_F(TunePreviewsTest, ACmykImagesPreviewRowsShowTheAdaptationAlone) {
    CImageProfile cmyk;
    cmyk.SetCmyk(4);
    // Three pixels of 3 bytes make 9 bytes. Taken as 4-byte pixels, the same three would need 12
    // and run past the end of both vectors.
    const std::vector<BYTE> row = {10, 20, 30, 200, 150, 100, 0, 128, 255};
    // 0 leaves the adaptation without effect, so the row must come out unchanged; 40 shows that
    // the adaptation is really applied.
    for (int brightness : {0, 40}) {
        CColorAdapt adapt;
        adapt.LookupSetHellKontr(brightness, 0);
        cmyk.SetColorAdapt(adapt);
        // Made after the adaptation is set in the profile it points to, and declared after that
        // profile so that it goes first.
        CColorTransform transform(&cmyk, CPreviewChain::GetMonitorProfile(), nullptr, 1);
        CLinkRowTransform rows(&transform);
        std::vector<BYTE> out(row.size()), expected(row.size());
        rows.ConvertRow(row.data(), out.data(), 3);
        // The expected bytes come from the adaptation itself, so the test holds for whatever curve
        // the brightness gives.
        adapt.AdaptDibRow(row.data(), expected.data(), 3);
        EXPECT_EQ(out, brightness ? expected : row) << brightness;
    }
}

TEST_F(TunePreviewsTest, TheSettingsFromTheWindowMenuChangeTheCaptionAndTheListItem) {
    CPreviewChain chain(m_picture.c_str(), m_rgb, 0);
    Open(chain);
    CTunePreviewWnd* preview = m_list->GetPreview(1);
    // The window menu starts with the items of menu 15, then a separator, then the palette's own.
    m_menus->Choose(ID_TUNE_PREVIEW_SETTINGS);
    // A position of -1, -1 is how Windows reports a context menu opened from the keyboard. The
    // choice was queued before, as the menu is answered while this message is handled.
    preview->SendMessage(WM_CONTEXTMENU, WPARAM(preview->GetSafeHwnd()), MAKELPARAM(-1, -1));
    ASSERT_EQ(m_menus->Requests().size(), 1u);
    const auto& items = m_menus->Requests()[0].items;
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[0].id, UINT(ID_TUNE_PREVIEW_SETTINGS));
    // Id 0 stands for the separator.
    EXPECT_EQ(items[1].id, 0u);
    EXPECT_EQ(items[2].id, UINT(SC_MOVE));
    CTunePreviewDlg* settings = preview->GetSettingsDialog();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(Title(*settings), "Preview Adapted 1");
    EXPECT_TRUE(settings->GetDlgItemWidget(IDC_TUNE_PROOF)->isEnabled());
    // "Adapted 1" starts out managed, so this click switches it off, and the proof box must follow
    // at once, before OK.
    qobject_cast<QAbstractButton*>(settings->GetDlgItemWidget(IDC_TUNE_MANAGED))->click();
    EXPECT_FALSE(settings->GetDlgItemWidget(IDC_TUNE_PROOF)->isEnabled()) << "a proof needs colour management";
    qobject_cast<QLineEdit*>(settings->GetDlgItemWidget(IDC_TUNE_CAPTION))->setText("Gloss");
    settings->SendMessage(WM_COMMAND, IDOK, 0);
    Pump();
    EXPECT_EQ(preview->GetCaption(), "Gloss");
    EXPECT_EQ(preview->IsColorManaged(), 0);
    EXPECT_EQ(Captions()[1], "Gloss") << "the list item follows";
    // The adapted flag stays 1, as only the managed box and the caption were changed.
    EXPECT_EQ(preview->FormatIniLine(), "1,0,0,Gloss");
}

TEST_F(TunePreviewsTest, TheMouseOverAPreviewShowsItsPixelInTheValuesWindow) {
    CPreviewChain chain(m_picture.c_str(), m_rgb, 0);
    auto* values = new CColorValuesDlg(0x801);
    ASSERT_TRUE(values->Create(0, 0, &m_sheet));
    // Set before the previews are opened, so they find the values window from the start.
    chain.SetColorValues(values);
    Open(chain);
    m_list->RefreshAll();
    CTunePreviewWnd* original = m_list->GetPreview(0);
    CRect client;
    original->GetClientRect(&client);
    // The client area has exactly the size of the snapshot, so a mouse position is also the
    // position of a pixel.
    ASSERT_EQ(client.Size(), CSize(40, 30));
    original->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 5));
    CString red, ink;
    values->GetDlgItemText(IDC_VALUES_SOURCE_1, red);
    values->GetDlgItemText(IDC_VALUES_INK_1, ink);
    // At (10, 5) the pattern's first byte is 200 - 3 * 10 = 170, so the field must show "170".
    // Blue would show as 40 if the byte order were wrong.
    EXPECT_EQ(red, std::to_string(Pattern(10, 5)[0]).c_str()) << "the snapshot's pixel, red first";
    EXPECT_FALSE(ink.IsEmpty()) << "through the printer profile";
    // 100 lies beyond the 40 pixels of width; the fields are cleared so that the last pixel's
    // values do not linger.
    original->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(100, 5));
    values->GetDlgItemText(IDC_VALUES_SOURCE_1, red);
    EXPECT_TRUE(red.IsEmpty()) << "outside the picture";
    // The chain lets go of the window before it is destroyed, so no later mouse message can reach
    // a dead one.
    chain.SetColorValues(nullptr);
    values->DestroyWindow();
}

// The sheet's refresh while conversions run: the edited adaptation stored, then every preview
// updated, again and again. Each update ends its running conversion before the transform goes
// (ThreadSanitizer and AddressSanitizer watch), and the last conversions still show.
TEST_F(TunePreviewsTest, StoringAndRefreshingWhileConversionsRunLeavesEveryPreviewConverted) {
    // The larger picture replaces the fixture's before the chain is made, so that conversions last
    // long enough to be interrupted. The pattern's bytes simply wrap: x = 100 gives 200 - 300 =
    // -100, stored as 156.
    WriteBmp24(m_picture, 800, 600, Pattern);
    CPreviewChain chain(m_picture.c_str(), m_rgb, 0);
    Open(chain);
    m_list->RefreshAll();
    for (int i = 0; i < 12; ++i) {
        CColorAdapt adapt = chain.GetEditedProfile().GetColorAdapt();
        // Switches the adaptation off and on in turn, so each refresh has a changed profile to
        // work from; the last round, i = 11, leaves it active.
        adapt.SetActive(i % 2);
        chain.GetEditedProfile().SetColorAdapt(adapt);
        m_list->RefreshAll();
        QApplication::processEvents();
        // Short on purpose: the new conversions get going, but the next round is meant to catch
        // them unfinished.
        std::this_thread::sleep_for(2ms);
    }
    // The last conversion of each ends and is shown: the bar goes with its done message.
    for (int i = 0; i < m_list->GetPreviewCount(); ++i) {
        CTunePreviewWnd& preview = *m_list->GetPreview(i);
        // Both parts are needed. An idle worker may have a done message still waiting in the
        // queue, and a picture alone proves nothing here, since an earlier conversion may have
        // left it.
        const auto ended = [&] { return preview.GetWorker().IsIdle() && !preview.GetProgressBar()->IsWindowVisible(); };
        // ended() is tested first, so a preview that is already done costs no wait; the 20 seconds
        // apply to each preview separately.
        for (auto end = std::chrono::steady_clock::now() + 20s; !ended() && std::chrono::steady_clock::now() < end;) {
            QApplication::processEvents();
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_TRUE(ended());
        EXPECT_NE(preview.GetPicture(), nullptr);
    }
}

// The DISABLED_ prefix keeps it out of normal runs; GoogleTest runs it only when disabled tests
// are asked for, and then it needs the target folder in the environment.
TEST_F(TunePreviewsTest, DISABLED_ScreenshotOfThePreviewListWithItsPreviews) {
    const char* folder = std::getenv("CALDERINE_SCREENSHOT_DIR");
    ASSERT_NE(folder, nullptr);
    WriteBmp24(m_picture, 240, 160, [](int x, int y) {
        // Dividing by the size less one makes the ramps reach both ends: x = 0 gives 0 and x = 239
        // gives 255, and likewise y = 159 for green.
        return std::array<std::uint8_t, 3>{std::uint8_t(x * 255 / 239), std::uint8_t(y * 255 / 159), std::uint8_t(120)};
    });
    CPreviewChain chain(m_picture.c_str(), m_rgb, 0);
    Open(chain);
    m_list->RefreshAll();
    // Waits for the pictures, or the shot could catch a snapshot not yet converted.
    for (int i = 0; i < m_list->GetPreviewCount(); ++i) ASSERT_TRUE(WaitForPicture(*m_list->GetPreview(i)));
    CRect sheet;
    m_sheet.GetWindowRect(&sheet);
    m_list->ShowAt(sheet.right - 40, sheet.top + 40);
    SettleWindows();
    EXPECT_TRUE(SaveWindowsShot({m_list->GetSafeHwnd(), m_list->GetPreview(0)->GetSafeHwnd(), m_list->GetPreview(1)->GetSafeHwnd()},
                                folder, "tune_preview_list.png"));
}

}  // namespace
