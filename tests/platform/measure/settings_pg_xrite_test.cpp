// The instrument settings page: the port text's parts shown and read back, an unlisted id kept,
// the serial controls following the simulated check, and a device that is no path refused.
#include "platform/measure/settings_pg_xrite.h"

#include <gtest/gtest.h>

#include "platform/base/message_service.h"
#include "platform/base/res_chain.h"
#include "platform/ui/button.h"
#include "platform/ui/combo_box.h"
#include "resources/common/measure_ids.h"

namespace {

class SettingsPgXriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        AfxGetResourceChain().Clear();
        ASSERT_TRUE(AfxGetResourceChain().AddFile(CALDERINE_MEASURE_BUNDLE, &error)) << error.c_str();
    }
    void TearDown() override {
        // The window goes before the resource chain is emptied; a test that failed before Create
        // has no window to destroy.
        if (page.GetSafeHwnd()) page.DestroyWindow();
        AfxGetResourceChain().Clear();
    }
    void Open(const char* port, int id, int noBeep) {
        // Create fills the controls from these members, so they are set before it.
        ASSERT_TRUE(ScanComDef(port, &page.m_parms));
        page.m_id = id;
        page.m_noBeep = noBeep;
        ASSERT_TRUE(page.Create(IDD_SETTINGS_XRITE));
    }
    CComboBox& Combo(int id) { return *page.GetDlgItemAs<CComboBox>(id); }
    CString Text(int id) {
        CString text;
        page.GetDlgItemText(id, text);
        return text;
    }

    CMessageRecorder messages;
    // The service is built from the recorder, so messages must be declared first.
    CScopedMessageService service{messages};
    CSettingsPgXrite page;
};

TEST_F(SettingsPgXriteTest, ShowsThePortTextsPartsAndReadsThemBack) {
    // The text splits into list positions: 19200 is entry 4, E entry 1, 7 data bits entry 2 and 2
    // stop bits entry 1. Id 2000 is entry 1 of the instruments.
    Open("/dev/ttyUSB1:19200,E,7,2", 2000, 1);
    EXPECT_EQ(Combo(IDC_XRITE_INSTRUMENT).GetCurSel(), 1);
    EXPECT_EQ(Text(IDC_XRITE_DEVICE), "/dev/ttyUSB1");
    EXPECT_EQ(Combo(IDC_XRITE_BAUD).GetCurSel(), 4);
    EXPECT_EQ(Combo(IDC_XRITE_PARITY).GetCurSel(), 1);
    EXPECT_EQ(Combo(IDC_XRITE_DATA).GetCurSel(), 2);
    EXPECT_EQ(Combo(IDC_XRITE_STOP).GetCurSel(), 1);
    EXPECT_EQ(page.GetDlgItemAs<CButton>(IDC_XRITE_NOBEEP)->GetCheck(), 1);
    EXPECT_TRUE(page.GetDlgItem(IDC_XRITE_DEVICE)->IsWindowEnabled());

    // Entry 2 is id 92, baud entry 7 is 115200 and parity entry 2 is O. Data and stop bits are
    // left alone and must come back as 7 and 2.
    Combo(IDC_XRITE_INSTRUMENT).SetCurSel(2);
    Combo(IDC_XRITE_BAUD).SetCurSel(7);
    Combo(IDC_XRITE_PARITY).SetCurSel(2);
    page.SetDlgItemText(IDC_XRITE_DEVICE, " /dev/ttyS3 ");
    page.GetDlgItemAs<CButton>(IDC_XRITE_NOBEEP)->SetCheck(0);
    // OnKillActive carries the controls back into the members and trims the blanks around the
    // device.
    ASSERT_TRUE(page.OnKillActive());
    EXPECT_EQ(page.m_id, 92);
    EXPECT_EQ(page.m_noBeep, 0);
    EXPECT_EQ(PrintComDef(page.m_parms), "/dev/ttyS3:115200,O,7,2");
    EXPECT_EQ(messages.AskedCount(), 0u);
}

TEST_F(SettingsPgXriteTest, AnUnlistedIdStaysAndTheSimulatorNeedsNoDevice) {
    Open("sim", 0, 0);
    // Id 0 is not in the list, so nothing is selected; with no selection OnKillActive leaves m_id
    // as it was.
    EXPECT_EQ(Combo(IDC_XRITE_INSTRUMENT).GetCurSel(), -1);
    EXPECT_EQ(page.GetDlgItemAs<CButton>(IDC_XRITE_SIMULATED)->GetCheck(), 1);
    EXPECT_FALSE(page.GetDlgItem(IDC_XRITE_DEVICE)->IsWindowEnabled());
    EXPECT_FALSE(page.GetDlgItem(IDC_XRITE_BAUD)->IsWindowEnabled());
    ASSERT_TRUE(page.OnKillActive());
    EXPECT_EQ(page.m_id, 0);
    EXPECT_EQ(PrintComDef(page.m_parms), "sim");

    page.GetDlgItemAs<CButton>(IDC_XRITE_SIMULATED)->SetCheck(0);
    // SetCheck changes the mark without notifying the parent, so the click is sent by hand to make
    // the page enable its controls.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_XRITE_SIMULATED, BN_CLICKED), 0);
    EXPECT_TRUE(page.GetDlgItem(IDC_XRITE_DEVICE)->IsWindowEnabled());
}

TEST_F(SettingsPgXriteTest, ADeviceThatIsNoPathKeepsThePage) {
    Open("/dev/ttyS0", 1001, 0);
    page.SetDlgItemText(IDC_XRITE_DEVICE, "ttyS0");
    // The box is answered while OnKillActive runs, so its answer has to be registered beforehand.
    messages.ExpectText("is not valid", IDOK);
    EXPECT_FALSE(page.OnKillActive());
    EXPECT_EQ(messages.AskedCount(), 1u);
    EXPECT_NE(messages.Asked()[0].text.str().find("ttyS0"), std::string::npos);
}

}  // namespace
