// The cut dialog with the stand-in cutter and path plug-ins, offscreen with fixed metrics: OK hands the
// choices to the cutter and stores them, Cancel stores nothing and gives the cutter back its mode, the
// first sheet's cut paths open one preview at a time at the page's aspect, an empty or aborted path
// build opens none, and without a cut device the cutter's buttons are off and OK says why.
#include "dialogs/cut_dlg.h"

#include "dialogs/cut_preview_wnd.h"
#include "engine/attr_bitim.h"
#include "engine/placed_img.h"
#include "engine/sheet.h"
#include "output/cutter_plugin.h"
#include "output/path_plugin.h"
#include "platform/base/abort_box.h"
#include "platform/base/device_env.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/message_service.h"
#include "platform/image/imp_lib.h"
#include "platform/image/imp_lib_mgr.h"
#include "platform/ui/metrics_service.h"
#include "platform/ui/modal_script.h"
#include "resources/qvui7/cut_dlg_ids.h"
#include "tests/support/program_bundle.h"
#include "tests/support/qt/pump_events.h"
#include "tests/support/qt/screenshot.h"
#include "tests/support/temp_dir.h"

#include <QAbstractButton>
#include <QComboBox>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// The id must name a button, because the result of the cast is used without a test.
void Click(CWnd& w, int id) { qobject_cast<QAbstractButton*>(w.GetDlgItemWidget(id))->click(); }
bool Enabled(CWnd& w, int id) { return w.GetDlgItemWidget(id)->isEnabled(); }

// A raster EPS of the image editor: width x height RGB pixels at 72 dpi, so one pixel is one point.
std::string RasterEps(int width, int height) {
    // Appends 16 bits with the high byte first, the order of the resource block: 1005 becomes the
    // bytes 3 and 237.
    auto be16 = [](std::string& s, unsigned v) { s += char(v >> 8), s += char(v & 0xFF); };
    std::string res;
    // Each axis takes 8 bytes: the resolution as a whole part of 72 and a fraction of 0, then two
    // unit words. Both axes make 16 bytes.
    for (int axis = 0; axis < 2; ++axis) be16(res, 72), be16(res, 0), be16(res, 1), be16(res, 1);
    std::string block = "8BIM";
    be16(block, 1005);
    // Two zero bytes are the resource's empty name, padded to an even length. The size that
    // follows has 32 bits, written as a high half of 0 and a low half of 16.
    block += std::string(2, '\0');
    be16(block, 0), be16(block, unsigned(res.size()));
    block += res;
    // The block goes into a PostScript comment, so each byte becomes two hex digits: the 28 bytes
    // of block give 56 digits.
    std::string hex;
    for (unsigned char c : block) hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
    std::string out = "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: Adobe Photoshop Version 7.0\n%%BoundingBox: 0 0 " +
                      std::to_string(width) + " " + std::to_string(height) + "\n%%EndComments\n";
    out += "%ImageData: " + std::to_string(width) + " " + std::to_string(height) + " 8 3 0 1 1 \"beginimage\"\n";
    // The count here is that of the bytes in the block, 28, not of the hex digits that follow.
    out += "%BeginPhotoshop: " + std::to_string(block.size()) + "\n% " + hex + "\n%EndPhotoshop\n";
    // The pixels are raw bytes, three for each, all of one middle value: 100 x 100 pixels give
    // 30000 bytes. The cast makes the product a size_t from the first factor on.
    return out + "beginimage\n" + std::string(size_t(width) * height * 3, '\x80') + "\n%%EOF\n";
}

// A dialog whose path build is cancelled from the box while it runs.
class AbortedCutDlg : public CCutDlg {
public:
    using CCutDlg::CCutDlg;
    CCutPath* BuildPreviewPath(CSheet& sheet, CProgress* progress, CCutDevice& device) override {
        // The real path is built first and the abort is raised after it, so the dialog gets a
        // usable path together with the abort flag and has to go by the flag.
        CCutPath* path = CCutDlg::BuildPreviewPath(sheet, progress, device);
        CAbortBox::bUserAbort = true;
        return path;
    }
};

// The member order matters: m_cut works on a section of m_user, whose file lies in m_dir, so each
// is built after what it needs and destroyed before it.
class CutDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
        // Fixed metrics make the preview's pixel size the same on every machine, which the size
        // and pixel checks rely on.
        AfxSetMetrics(std::make_unique<CFixedMetricsService>());
        // Unloaded here and again in TearDown, so that no test starts with a plug-in that an
        // earlier one left loaded.
        UnloadCutterPlugin();
        UnloadPathPlugin();
        m_cut.PutString(CutEnv_Port, m_dir.file("cut.plt").c_str());
        // These entries fill the two lists of the dialog, which is why the tests expect two items
        // in each. The choices stored below must name one of them to be selected at the start.
        for (const char* setting : {"Fast", "Fine"}) m_user.PutString("CutSettings", setting, "1");
        for (const char* colour : {"Red", "Blue"}) m_user.PutString("CutColors", colour, "1");
        m_cut.PutString(CutEnv_CutSettings, "Fine");
        m_cut.PutString(CutEnv_CutColor, "Blue");
        m_cut.PutInt(CutEnv_CutToFile, 1);
        // Taken after the job's entries are written, as the state that a cancelled dialog must
        // leave unchanged.
        m_stored = m_user.SectionKeys("CutJob");
        // A sheet 400 points wide whose image ends 200 points down.
        m_image = m_dir.file("a.eps");
        WriteWholeFile(m_image, RasterEps(100, 100));
        CImpLib* phs = m_importers.GetBuiltinImporter(IMG_TYPE_PHOTOSHOP);
        ASSERT_NE(phs, nullptr);
        auto bitmap = std::make_unique<CAttrBitim>(phs, CString(m_image.c_str()), nullptr);
        ASSERT_TRUE(bitmap->IsValid());
        // Handed to the sheet as a plain pointer and deleted with the sheet's other images by
        // DeleteAll in TearDown.
        auto* placed = new CPlacedImg(std::move(bitmap), nullptr);
        // The image is 100 points high and moved down by 100, so it ends at 200, which becomes the
        // page height of the preview.
        placed->Offset(0, 100);
        m_sheet.AddTail(placed);
        m_device = std::make_unique<CCutDevice>(&m_cut);
    }
    void TearDown() override {
        AfxClearModalScripts();
        // The images and the sheet's cut path are dropped while the device and the plug-ins are
        // still there, then the device, and the plug-ins last.
        m_sheet.DeleteAll();
        m_sheet.SetCutPath(nullptr);
        m_device.reset();
        UnloadCutterPlugin();
        UnloadPathPlugin();
        AfxSetMetrics(nullptr);
    }
    CString Stored(const _SECTIONENTRY& entry) const { return m_cut.GetString(entry); }

    TempDir m_dir;
    CIniFile m_user{m_dir.file("QvUser.ini").c_str()};
    CCutEnv m_cut{&m_user, "CutJob"};
    std::vector<CString> m_stored;
    std::string m_image;
    CImpLibMgr m_importers{nullptr};
    CSheet m_sheet{72, 400, 0};
    std::unique_ptr<CCutDevice> m_device;
    CMessageRecorder m_messages;
    CScopedMessageService m_scope{m_messages};
};

TEST_F(CutDlgTest, OkHandsTheChoicesToTheCutterAndStoresThemKeepingTheHiddenFileOption) {
    // The last argument decides whether the cut to file box is shown: 0 hides it here, 1 shows it
    // in the preview tests.
    CCutDlg dlg(&m_cut, m_device.get(), &m_sheet, nullptr, 0);
    AfxQueueModalScript([&](CWnd& w) {
        auto* settings = qobject_cast<QComboBox*>(w.GetDlgItemWidget(IDC_CUT_SETTING));
        ASSERT_EQ(settings->count(), 2);
        EXPECT_EQ(settings->currentText(), "Fine");
        EXPECT_EQ(qobject_cast<QComboBox*>(w.GetDlgItemWidget(IDC_CUT_COLOR))->currentText(), "Blue");
        EXPECT_FALSE(w.GetDlgItemWidget(IDC_CUT_TO_FILE)->isVisible());
        // Fine was the stored choice, so picking Fast makes the stored value change and tells a
        // real write from an old entry.
        settings->setCurrentIndex(settings->findText("Fast"));
        Click(w, IDC_CUT_USE_INTERPRETER);
        // The stand-in cutter has no colour editor: the list stays.
        Click(w, IDC_CUT_EDIT_COLOR);
        EXPECT_EQ(qobject_cast<QComboBox*>(w.GetDlgItemWidget(IDC_CUT_COLOR))->count(), 2);
        Click(w, IDOK);
    });
    // The script above runs inside this call, so the checks after it see what OK left behind.
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(Stored(CutEnv_CutSettings), "Fast");
    EXPECT_EQ(Stored(CutEnv_UseInterpreter), "1");
    EXPECT_EQ(Stored(CutEnv_CutToFile), "1") << "hidden, written back unchanged";
    // Extract mode 2 goes with the interpreter box that the script switched on.
    EXPECT_EQ(m_device->GetExtractMode(), 2);
    EXPECT_EQ(m_messages.AskedCount(), 0u);
}

TEST_F(CutDlgTest, OnePreviewAtATimeAtThePagesAspectAndClosingItEnablesTheButton) {
    CCutDlg dlg(&m_cut, m_device.get(), &m_sheet, nullptr, 1);
    AfxQueueModalScript([&](CWnd& w) {
        EXPECT_TRUE(w.GetDlgItemWidget(IDC_CUT_TO_FILE)->isVisible());
        Click(w, IDC_CUT_PREVIEW);
        CCutPreviewWnd* preview = dlg.GetPreview();
        ASSERT_NE(preview, nullptr);
        // The window's size and contents are looked at only after the pending events have run.
        PumpEvents();
        // 400 x 200 points scaled by 0.7 x 1288 / 400: 901 x 450, within 0.7 of the maximised window.
        EXPECT_EQ(preview->GetPageWidth(), 400);
        EXPECT_EQ(preview->GetPageHeight(), 200);
        CRect client;
        preview->GetClientRect(&client);
        // The scale is 0.7 x 1288 / 400 = 2.254; 400 points give 901.6 and 200 give 450.8, both
        // cut down to whole pixels.
        EXPECT_EQ(client.Size(), CSize(901, 450));
        EXPECT_FALSE(Enabled(w, IDC_CUT_PREVIEW));
        // The image's outline: its top edge 100 points down, its bottom edge on the page's last row.
        const QImage shown = preview->GetSafeHwnd()->grab().toImage();
        // At 2.254 pixels a point the image spans columns 0 to 225 and starts at row 225, so
        // column 112 crosses the middle of its top edge. Row 449 is the last of 450.
        EXPECT_LT(qGray(shown.pixel(112, 225)), 128);
        EXPECT_LT(qGray(shown.pixel(112, 449)), 128);
        // Two points off the outline must stay light: row 100 lies above the image, and column 300
        // is about 133 points across, to the right of it.
        EXPECT_GT(qGray(shown.pixel(112, 100)), 128);
        EXPECT_GT(qGray(shown.pixel(300, 300)), 128);
        // Asked again, the open preview stays the only one.
        dlg.OnCmdMsg(IDC_CUT_PREVIEW, CN_COMMAND, nullptr, nullptr);
        // The button is off while the preview is open, so the command was sent straight to the
        // dialog; getting the same pointer back shows that no second window took its place.
        EXPECT_EQ(dlg.GetPreview(), preview);
        preview->SendMessage(WM_CLOSE);
        PumpEvents();
        // Closing the preview must also clear the dialog's pointer to it, or a later request would
        // take the closed window for an open one.
        EXPECT_EQ(dlg.GetPreview(), nullptr);
        EXPECT_TRUE(Enabled(w, IDC_CUT_PREVIEW));
        Click(w, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(m_sheet.IsCutPathBuilt(), 1) << "the preview's path is the sheet's own";
}

TEST_F(CutDlgTest, CancelAfterAPreviewStoresNothingAndGivesTheCutterBackItsMode) {
    // Mode 1 is set before the dialog exists and differs from the 2 that the interpreter box
    // brings, so the last check can tell a restored mode from one left behind.
    m_device->SetExtractMode(1);
    CCutDlg dlg(&m_cut, m_device.get(), &m_sheet, nullptr, 1);
    AfxQueueModalScript([&](CWnd& w) {
        Click(w, IDC_CUT_USE_INTERPRETER);
        Click(w, IDC_CUT_PREVIEW);
        EXPECT_NE(dlg.GetPreview(), nullptr);
        EXPECT_EQ(m_device->GetExtractMode(), 2) << "the preview shows the paths of the dialog's choice";
        Click(w, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Compares the section's keys with those taken in SetUp; the value of the interpreter entry is
    // checked on its own below.
    EXPECT_EQ(m_user.SectionKeys("CutJob"), m_stored) << "no entry written";
    EXPECT_EQ(Stored(CutEnv_UseInterpreter), "0");
    EXPECT_EQ(m_device->GetExtractMode(), 1);
    // The preview was still open at Cancel, so the dialog has to close it or let go of it on its
    // way out.
    EXPECT_EQ(dlg.GetPreview(), nullptr);
}

TEST_F(CutDlgTest, AnEmptySheetOrAnAbortedPathBuildOpensNoPreview) {
    CSheet empty(72, 400, 0);
    AbortedCutDlg aborted(&m_cut, m_device.get(), &m_sheet, nullptr, 1);
    CCutDlg nothing(&m_cut, m_device.get(), &empty, nullptr, 1);
    // The cast gives both pointers the same type, without which the braced list has no single
    // element type for the loop.
    for (CCutDlg* dlg : {static_cast<CCutDlg*>(&aborted), &nothing}) {
        // Both dialogs end in the same message, one because the sheet has no images and the other
        // because the build was cancelled.
        m_messages.Expect(IDS_CUT_NOTHING, IDOK);
        AfxQueueModalScript([&](CWnd& w) {
            Click(w, IDC_CUT_PREVIEW);
            EXPECT_EQ(dlg->GetPreview(), nullptr);
            EXPECT_TRUE(Enabled(w, IDC_CUT_PREVIEW));
            Click(w, IDCANCEL);
        });
        EXPECT_EQ(dlg->DoModal(), IDCANCEL);
    }
    EXPECT_EQ(m_messages.AskedCount(), 2u);
    // The aborted build did return a path, so this shows that it wasn't kept: a kept one could be
    // taken for complete later.
    EXPECT_EQ(m_sheet.IsCutPathBuilt(), 0) << "a path cut short is not the sheet's path";
    // The flag is static and outlives the dialog, so it is cleared here for the tests that follow.
    CAbortBox::bUserAbort = false;
}

TEST_F(CutDlgTest, WithoutACutDeviceTheCutterButtonsAreOffAndOkIsRefused) {
    // A null device is a valid state for the dialog, which still opens and can be cancelled.
    CCutDlg dlg(&m_cut, nullptr, &m_sheet, nullptr, 1);
    m_messages.Expect(IDS_CUT_NO_DEVICE, IDOK);
    AfxQueueModalScript([&](CWnd& w) {
        for (int id : {IDC_CUT_EDIT_SETTING, IDC_CUT_EDIT_COLOR, IDC_CUT_PREVIEW}) EXPECT_FALSE(Enabled(w, id)) << id;
        Click(w, IDOK);
        EXPECT_TRUE(w.IsWindowVisible()) << "OK refused";
        // The refused OK leaves the modal call running, so the script has to cancel or DoModal
        // would never return.
        Click(w, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(m_messages.AskedCount(), 1u);
    EXPECT_EQ(m_user.SectionKeys("CutJob"), m_stored);
}

TEST_F(CutDlgTest, DISABLED_ScreenshotOfTheCutDialogWithItsPreview) {
    const char* folder = std::getenv("CALDERINE_SCREENSHOT_DIR");
    ASSERT_NE(folder, nullptr);
    // Drops the fixed metrics that SetUp put in, as the picture isn't checked against pixel
    // numbers.
    AfxSetMetrics(nullptr);
    CCutDlg dlg(&m_cut, m_device.get(), &m_sheet, nullptr, 1);
    AfxQueueModalScript([&](CWnd& w) {
        Click(w, IDC_CUT_PREVIEW);
        ASSERT_NE(dlg.GetPreview(), nullptr);
        // The preview opens at the work area's top-left corner; the dialog goes below it for the picture.
        CRect preview;
        dlg.GetPreview()->GetWindowRect(&preview);
        // The two zeros are no size: SWP_NOSIZE makes the call ignore them, so the dialog only
        // moves, to 8 pixels below the preview.
        w.SetWindowPos(nullptr, preview.left, preview.bottom + 8, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        SettleWindows();
        EXPECT_TRUE(SaveWindowsShot({w.GetSafeHwnd(), dlg.GetPreview()->GetSafeHwnd()}, folder, "cut_dialog_preview.png"));
        Click(w, IDCANCEL);
    });
    dlg.DoModal();
}

}  // namespace
