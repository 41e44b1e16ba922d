// The CMYK input wizard and its primaries dialog: how corner values show and are stored again, the
// range check of the edits, and Finish with and without a profile.
#include "profiler/app/cmyk_input_pr_sh.h"

#include <lcms2.h>

#include <QAbstractButton>
#include <QApplication>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/file.h"
#include "platform/color/gamma_tab.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/modal_script.h"
#include "profiler/app/cmyk_primaries_dlg.h"
#include "profiler/engine/col_arr.h"
#include "profiler/engine/prof_docs.h"
#include "resources/common/framework_ids.h"
#include "resources/huel7/cmyk_input_wizard_ids.h"
#include "tests/profiler/app/wizard_fixture.h"

namespace {

CString Text(CWnd& w, int id) {
    CString text;
    w.GetDlgItemText(id, text);
    return text;
}

// Finds the button by comparing widgets, since the dialog keeps its buttons in an array by corner
// and not by control id. The 0 returned on failure is also black, so the recorded test failure is
// what tells them apart.
COLORREF ButtonColor(CWnd& w, int id) {
    auto* dlg = dynamic_cast<CCmykPrimariesDlg*>(&w);
    for (int c = 0; c < CMYK_CHROMATIC_CORNERS; ++c)
        if (dlg && dlg->m_buttons[c].GetSafeHwnd() == w.GetDlgItemWidget(id)) return dlg->m_buttons[c].GetColor();
    ADD_FAILURE() << "no colour button " << id;
    return 0;
}

// The indices are 0 or 1 for cyan, magenta and yellow: (1, 0, 0) is cyan, (1, 0, 1) green, (1, 1,
// 1) black. The values are ink amounts, the complement of RGB. If GetColor fails, the test fails
// and the values stay zero.
std::array<WORD, 3> Corner(const CColArr& corners, int i, int j, int k) {
    std::array<WORD, 3> v{};
    EXPECT_TRUE(corners.GetColor(i, j, k, v.data()));
    return v;
}

void SetCorner(CColArr& corners, int i, int j, int k, std::array<WORD, 3> v) {
    corners.SetColorAt(corners.IndexOf(i, j, k), v.data());
}

class CmykInputWizardTest : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        AfxClearModalScripts();
        ASSERT_TRUE(doc.OnNewDocument());
    }
    void TearDown() override {
        // Checked before the scripts are cleared, because clearing would hide one that no dialog
        // picked up.
        EXPECT_FALSE(AfxHasModalScript()) << "a queued modal script was not used";
        AfxClearModalScripts();
        AfxSetDialogService(nullptr);
        EXPECT_EQ(env.messages.Remaining(), 0u);
        WizardTest::TearDown();
    }
    // Has to be called before the step that opens the dialog: that step does not return until the
    // dialog closes, and the script is what closes it.
    static void QueueOk() {
        AfxQueueModalScript([](CWnd& w) { w.SendMessage(WM_COMMAND, IDOK, 0); });
    }
    // Slot 2 of the document holds the corner values. The reference points into doc, so changes
    // made by the dialog are seen through it directly.
    CPrinterColArr& Corners() { return *static_cast<CPrinterColArr*>(doc.GetSlot(2)); }
    std::string CmykFile(const std::string& name) const {
        return BuildFileName(settings.GetInputCmykFolder(), name.c_str()).c_str();
    }

    CCmykInputProfDoc doc;
};

// The listed values fit 255 - stored / 257, rounded down in the division, and (255 - value) * 257
// on the way back. Storing a shown value can therefore change the original: 256 shows as 255,
// which is stored as 0.
TEST(CmykPrimariesValues, ShowTheComplementAndStoreItBack) {
    const std::pair<WORD, int> shown[] = {{65535, 0}, {0, 255}, {257, 254}, {256, 255}, {32896, 127}};
    for (const auto& [stored, value] : shown) EXPECT_EQ(CmykShownValue(stored), value) << stored;
    const std::pair<int, WORD> stored[] = {{0, 65535}, {255, 0}, {254, 257}, {127, 32896}};
    for (const auto& [value, word] : stored) EXPECT_EQ(CmykStoredValue(value), word) << value;
}

TEST_F(CmykInputWizardTest, OkWithoutAChangeStoresTheShownValuesAndForcesWhiteAndBlack) {
    CPrinterColArr& corners = Corners();
    SetCorner(corners, 1, 0, 0, {65535, 256, 257});
    SetCorner(corners, 1, 1, 0, {1000, 30000, 0});
    SetCorner(corners, 0, 0, 0, {5, 6, 7});
    SetCorner(corners, 1, 1, 1, {100, 200, 300});
    const CGammaTab gamma(0.6);
    AfxQueueModalScript([&](CWnd& w) {
        EXPECT_EQ(std::string(Text(w, IDC_CMYK_CYAN_R).c_str()), "0");
        EXPECT_EQ(std::string(Text(w, IDC_CMYK_CYAN_G).c_str()), "255");
        EXPECT_EQ(std::string(Text(w, IDC_CMYK_CYAN_B).c_str()), "254");
        // The nominal yellow (0, 0, 65535) shows as (255, 255, 0).
        EXPECT_EQ(std::string(Text(w, IDC_CMYK_YELLOW_B).c_str()), "0");
        // The button shows the edit values after the gamma table. Yellow's 0 and 255 come out
        // unchanged, so its colour can be given directly.
        EXPECT_EQ(ButtonColor(w, IDC_CMYK_CYAN_COLOR), RGB(gamma[0], gamma[255], gamma[254]));
        EXPECT_EQ(ButtonColor(w, IDC_CMYK_YELLOW_COLOR), RGB(255, 255, 0));
        w.SendMessage(WM_COMMAND, IDOK, 0);
    });
    // Returns true although nothing was typed, and the corners are written again from the shown
    // values.
    ASSERT_TRUE(EditCmykPrimaries(corners, nullptr));
    EXPECT_EQ(Corner(corners, 1, 0, 0), (std::array<WORD, 3>{65535, 0, 257}));
    // 1000 / 257 gives 3, shown as 252 and stored as 3 * 257 = 771. 30000 / 257 gives 116, stored
    // as 116 * 257 = 29812.
    EXPECT_EQ(Corner(corners, 1, 1, 0), (std::array<WORD, 3>{771, 29812, 0}));
    EXPECT_EQ(Corner(corners, 0, 0, 1), (std::array<WORD, 3>{0, 0, 65535}));
    // White and black take fixed values on OK, whatever they held before; (5, 6, 7) and (100, 200,
    // 300) are lost.
    EXPECT_EQ(Corner(corners, 0, 0, 0), (std::array<WORD, 3>{0, 0, 0}));
    EXPECT_EQ(Corner(corners, 1, 1, 1), (std::array<WORD, 3>{65535, 65535, 65535}));
}

TEST_F(CmykInputWizardTest, ValuesOutsideAByteAreRefusedAndTheDialogStays) {
    CPrinterColArr& corners = Corners();
    const std::array<WORD, 3> cyanBefore = Corner(corners, 1, 0, 0);
    AfxQueueModalScript([this](CWnd& w) {
        QWidget* edit = w.GetDlgItemWidget(IDC_CMYK_GREEN_G);
        for (const char* text : {"256", "-1"}) {
            w.SetDlgItemText(IDC_CMYK_GREEN_G, text);
            // The expected message and its answer must be registered before OK is sent, because
            // the range check runs inside that call.
            env.messages.Expect(AFX_IDP_PARSE_INT_RANGE, IDOK);
            w.SendMessage(WM_COMMAND, IDOK, 0);
            EXPECT_TRUE(w.IsWindowVisible()) << text;
            EXPECT_EQ(w.GetSafeHwnd()->focusWidget(), edit) << text;
        }
        // Back to a valid value, as the dialog would otherwise refuse the last OK as well.
        w.SetDlgItemText(IDC_CMYK_GREEN_G, "255");
        // Text that is no number keeps the value silently; a change recolours the corner's button.
        w.SetDlgItemText(IDC_CMYK_RED_R, "abc");
        const CGammaTab gamma(0.6);
        w.SetDlgItemText(IDC_CMYK_BLUE_R, "40");
        EXPECT_EQ(ButtonColor(w, IDC_CMYK_BLUE_COLOR), RGB(gamma[40], 0, 255));
        w.SendMessage(WM_COMMAND, IDOK, 0);
    });
    ASSERT_TRUE(EditCmykPrimaries(corners, nullptr));
    EXPECT_EQ(Corner(corners, 1, 0, 0), cyanBefore);
    EXPECT_EQ(Corner(corners, 1, 0, 1), (std::array<WORD, 3>{65535, 0, 65535}));
    EXPECT_EQ(Corner(corners, 0, 1, 1), (std::array<WORD, 3>{0, 65535, 65535}));
    // 255 - 40 = 215, so the edited blue is stored as 215 * 257.
    EXPECT_EQ(Corner(corners, 1, 1, 0), (std::array<WORD, 3>{215 * 257, 65535, 0}));
    // One message each for "256" and "-1", and none for "abc".
    EXPECT_EQ(env.messages.AskedCount(), 2u);
}

TEST_F(CmykInputWizardTest, CancelLeavesTheCornersAndTheWizardOnItsFirstPage) {
    CCmykInputPrSh sheet(&doc, nullptr);
    ASSERT_TRUE(sheet.Create());
    AfxQueueModalScript([](CWnd& w) {
        w.SetDlgItemText(IDC_CMYK_CYAN_R, "10");
        w.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    // PressButton returns true even though the page does not change, so the active page is what
    // shows that Cancel held the wizard back.
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    EXPECT_EQ(sheet.GetActivePage(), &sheet.m_page1);
    EXPECT_EQ(doc.GetState().target, 0u);
    EXPECT_EQ(Corner(Corners(), 1, 0, 0), (std::array<WORD, 3>{65535, 0, 0}));
}

TEST_F(CmykInputWizardTest, FinishWritesTheDocumentTheProfileAndTheColourTable) {
    auto owned = std::make_unique<CScriptedDialogService>();
    // The reference is taken before ownership moves to the dialog service, so the test can still
    // queue answers and look at requests. It stays valid until TearDown removes the service.
    CScriptedDialogService& files = *owned;
    AfxSetDialogService(std::move(owned));
    const std::string table = CmykFile("Offset.mft");
    // The answer is queued ahead of Finish, which asks for the colour table's file name.
    files.AnswerFile({CString(table)});

    CCmykInputPrSh sheet(&doc, nullptr);
    ASSERT_TRUE(sheet.Create());
    AfxQueueModalScript([](CWnd& w) {
        // A duller cyan.
        w.SetDlgItemText(IDC_CMYK_CYAN_R, "30");
        w.SetDlgItemText(IDC_CMYK_CYAN_G, "160");
        w.SetDlgItemText(IDC_CMYK_CYAN_B, "220");
        w.SendMessage(WM_COMMAND, IDOK, 0);
    });
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    ASSERT_EQ(sheet.GetActivePage(), &sheet.m_page2);
    EXPECT_EQ(doc.GetState().target, 1u);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(sheet.m_page2.GetDlgItemWidget(IDC_WIZ_REGENERATE)->isVisible());
    sheet.m_page2.SetDlgItemText(IDC_WIZ_FILES, "Offset");
    ASSERT_TRUE(sheet.PressButton(PSBTN_FINISH));
    EXPECT_FALSE(sheet.IsWindow());

    // A second document loads the saved file, so the checks cover what reached the disk and not
    // what doc still holds in memory.
    CCmykInputProfDoc saved;
    ASSERT_TRUE(saved.OnOpenDocument(DocFile("Offset.CmykInpProf").c_str()));
    EXPECT_EQ(saved.GetState().generated, 1u);
    // The typed 30, 160, 220 are stored as complements: 255 - 30 = 225, 255 - 160 = 95 and 255 -
    // 220 = 35, each times 257.
    EXPECT_EQ(Corner(*static_cast<CColArr*>(saved.GetSlot(2)), 1, 0, 0), (std::array<WORD, 3>{225 * 257, 95 * 257, 35 * 257}));
    ASSERT_EQ(files.Requests().size(), 1u);
    EXPECT_TRUE(ReadWholeFile(table).find("CMft4_8") != std::string::npos);

    // Little CMS returns null for a file it cannot open as a profile, so the test has to stop
    // there before it asks for the colour space.
    cmsHPROFILE profile = cmsOpenProfileFromFile(CmykFile("Offset.icm").c_str(), "r");
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(cmsGetColorSpace(profile), cmsSigCmykData);
    cmsCloseProfile(profile);
}

TEST_F(CmykInputWizardTest, WithNoProfileOnlyTheDocumentIsWritten) {
    auto owned = std::make_unique<CScriptedDialogService>();
    CScriptedDialogService& files = *owned;
    AfxSetDialogService(std::move(owned));
    // Set before the sheet is created and put back to 0 at the end, because the context is reached
    // through a global function and not owned by the fixture.
    AfxGetProfilerContext().noProfile = 1;
    CCmykInputPrSh sheet(&doc, nullptr);
    ASSERT_TRUE(sheet.Create());
    QueueOk();
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    sheet.m_page2.SetDlgItemText(IDC_WIZ_FILES, "Plain");
    ASSERT_TRUE(sheet.PressButton(PSBTN_FINISH));
    EXPECT_FALSE(sheet.IsWindow());
    EXPECT_TRUE(std::filesystem::exists(DocFile("Plain.CmykInpProf")));
    EXPECT_FALSE(std::filesystem::exists(CmykFile("Plain.icm")));
    // No file answer was queued here; Finish must not ask for a colour table when no profile is
    // made.
    EXPECT_TRUE(files.Requests().empty());
    AfxGetProfilerContext().noProfile = 0;
}

}  // namespace
