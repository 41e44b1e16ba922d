// The media type and output port pages on a print environment: the shared port list changed one
// key at a time, the selection after adding and removing, the path-only layout, the folder stored
// at once, the medium chosen and the environment renamed with the page.
#include "dialogs/media_choice_dlg.h"
#include "dialogs/media_type_page.h"
#include "dialogs/output_port_page.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>

#include <gtest/gtest.h>

#include <memory>

#include "output/print_device_handle.h"
#include "platform/base/device_env.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/message_service.h"
#include "platform/media/media_store.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/property_sheet.h"
#include "resources/qvui7/port_dialogs_ids.h"
#include "resources/qvui7/print_env_pages_ids.h"
#include "tests/support/program_bundle.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs COutputPortPage and CMediaTypePage one at a time, each alone in a property sheet, on a
// device handle opened for one environment. The pages write to two places: lists shared by all
// environments, kept in the user settings, and the values of the environment itself. The tests
// therefore compare both after OK or Cancel. A script queued by RunPage works the page from inside
// the modal loop, and queues further scripts before it clicks a button that opens another dialog.
void Click(CWnd& w, int id) { qobject_cast<QAbstractButton*>(w.GetDlgItemWidget(id))->click(); }
QComboBox* Combo(CWnd& w, int id) { return qobject_cast<QComboBox*>(w.GetDlgItemWidget(id)); }

class PrintEnvPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
        // The environment is entered by hand, with its name as the key. The rename test later
        // expects this key to be replaced.
        m_usm.PutString(Sec_PrintEnvironments, "Stand-in", "PrEnv1");
        m_env = std::make_unique<CPrintEnv>(&m_usm, "Stand-in");
        m_env->PutString(PrEnv_DriverLib, m_dir.file("none.so").c_str());
        m_env->PutString(PrEnv_FriendlyName, "Stand-in");
        m_handle.Open(m_env.get());
        // The library named above does not exist, yet the handle must still supply a device
        // object, since the pages are built on the handle.
        ASSERT_NE(m_handle.GetDevice(), nullptr);
        // The order written is the order of the combo box, and tests select by index: 0 is
        // "LPT1:", 1 is "/var/spool/a" and 2 is "/var/spool/b".
        for (const char* port : {"LPT1:", "/var/spool/a", "/var/spool/b"}) m_usm.PutString(IniPrinterPorts, port, "");
    }
    void TearDown() override {
        AfxClearModalScripts();
        // The service a test installs is global, so it is taken out here to keep its scripted
        // answers from reaching the next test.
        AfxSetDialogService(nullptr);
        m_handle.Close();
    }
    template <class Page>
    int RunPage(Page& page, const std::function<void(CPropertySheet&)>& script) {
        // The sheet lives only for this call while the page belongs to the caller, so the page
        // must outlive the call. The script is handed this sheet directly and ignores the window
        // the modal hook passes.
        CPropertySheet sheet(0u);
        sheet.AddPage(&page);
        AfxQueueModalScript([&](CWnd&) { script(sheet); });
        return int(sheet.DoModal());
    }
    // Reads the stored list, whereas Entries reads what the combo box shows; after a change made
    // elsewhere the two can differ until the page reloads.
    std::vector<CString> Ports() const { return m_usm.SectionKeys(IniPrinterPorts); }
    static std::vector<std::string> Entries(CWnd& page) {
        std::vector<std::string> texts;
        for (int i = 0; i < Combo(page, IDC_PORT_LIST)->count(); ++i) texts.push_back(Combo(page, IDC_PORT_LIST)->itemText(i).toStdString());
        return texts;
    }
    static std::string Selected(CWnd& page) { return Combo(page, IDC_PORT_LIST)->currentText().toStdString(); }
    // Removes name through the list pick dialog.
    static void Remove(CWnd& page, const char* name) {
        // Queued before the click on Remove, because the pick dialog blocks that click until it
        // closes. The name must be listed: findItems would otherwise return an empty list, and
        // front() needs an element.
        AfxQueueModalScript([name](CWnd& pick) {
            auto* list = qobject_cast<QListWidget*>(pick.GetDlgItemWidget(IDC_LIST_PICK));
            list->setCurrentItem(list->findItems(name, Qt::MatchExactly).front());
            Click(pick, IDOK);
        });
        Click(page, IDC_PORT_REMOVE);
    }

    // m_handle was opened with the raw pointer held by m_env and is declared after it, so the
    // handle is destroyed first. In the same way m_usm comes after m_main, and both after the
    // directory their files are in.
    TempDir m_dir;
    CIniFile m_main{m_dir.file("Orva.ini").c_str()};
    CPrintUSM m_usm{m_dir.file("QvUser.ini").c_str(), &m_main};
    std::unique_ptr<CPrintEnv> m_env;
    CPrintDeviceHandle m_handle;
    CMessageRecorder m_messages;
    CScopedMessageService m_scope{m_messages};
};

TEST_F(PrintEnvPagesTest, PortsAreAddedAndRemovedOneKeyAtATime) {
    m_env->PutString(PrEnv_Port, "/var/spool/a");
    COutputPortPage page(m_handle);
    const int result = RunPage(page, [&](CPropertySheet& sheet) {
        EXPECT_EQ(Selected(page), "/var/spool/a");
        // Another program adds a port while the page is open; it survives our changes.
        m_usm.PutString(IniPrinterPorts, "/var/spool/queue", "");
        AfxQueueModalScript([&](CWnd& dlg) {
            dlg.SetDlgItemText(IDC_PORT_NAME, "/dev/null");
            Click(dlg, IDOK);
        });
        Click(page, IDC_PORT_ADD);
        EXPECT_EQ(Selected(page), "/dev/null");
        // The port added behind the page's back appears as well, so adding reloads the list from
        // the settings instead of only appending to the combo box.
        EXPECT_EQ(Entries(page), (std::vector<std::string>{"LPT1:", "/var/spool/a", "/var/spool/b", "/var/spool/queue", "/dev/null"}));
        // A listed port added again is not selected.
        AfxQueueModalScript([&](CWnd& dlg) {
            dlg.SetDlgItemText(IDC_PORT_NAME, "/dev/null");
            Click(dlg, IDOK);
        });
        // Selects another port first, so that a jump to "/dev/null" on the second add would be
        // noticed.
        Combo(page, IDC_PORT_LIST)->setCurrentIndex(1);
        Click(page, IDC_PORT_ADD);
        EXPECT_EQ(Selected(page), "/var/spool/a");
        // Removing another port keeps the selection; removing the selected one selects the one before.
        Remove(page, "/var/spool/b");
        EXPECT_EQ(Selected(page), "/var/spool/a");
        // The list is now "LPT1:", "/var/spool/a", "/var/spool/queue", "/dev/null". Removing index
        // 1 selects index 0; removing index 0 next has nothing before it, so the new first entry,
        // "/var/spool/queue", is selected.
        Remove(page, "/var/spool/a");
        EXPECT_EQ(Selected(page), "LPT1:");
        Remove(page, "LPT1:");
        EXPECT_EQ(Selected(page), "/var/spool/queue");
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    // The list changes stay after Cancel; the port of the environment does not change.
    EXPECT_EQ(Ports(), (std::vector<CString>{"/var/spool/queue", "/dev/null"}));
    // The environment may name a port that is no longer listed: removing a port from the shared
    // list does not touch the environments using it.
    EXPECT_EQ(m_env->GetString(PrEnv_Port), "/var/spool/a");
}

TEST_F(PrintEnvPagesTest, OkStoresThePortAndDemandsOneWhileTheListIsShown) {
    COutputPortPage page(m_handle);
    m_messages.Expect(IDS_NO_PORT, IDOK);
    RunPage(page, [&](CPropertySheet& sheet) {
        // The environment has no port stored, so nothing is preselected and the first OK is
        // refused with the sheet left open.
        EXPECT_EQ(Selected(page), "");
        sheet.PressButton(PSBTN_OK);
        EXPECT_TRUE(sheet.IsWindowVisible());
        Combo(page, IDC_PORT_LIST)->setCurrentIndex(2);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(m_env->GetString(PrEnv_Port), "/var/spool/b");
}

TEST_F(PrintEnvPagesTest, APathOnlyDriverShowsThePathInThePortsPlaceAndStoresTheFolderAtOnce) {
    // These two flags decide the layout: no port needed hides the list, and a path needed shows
    // the path group.
    m_env->PutInt(PrEnv_NeedsPort, 0);
    m_env->PutInt(PrEnv_NeedsPath, 1);
    auto service = std::make_unique<CScriptedDialogService>();
    // The answer must be queued before the service is moved away on the next line, since service
    // is null afterwards.
    service->AnswerFolder(m_dir.path().c_str());
    AfxSetDialogService(std::move(service));
    COutputPortPage page(m_handle);
    const int result = RunPage(page, [&](CPropertySheet& sheet) {
        QWidget* root = page.GetSafeHwnd();
        // isVisibleTo(root) tells whether the list would show if the page did, so the check finds
        // a list hidden on purpose and does not depend on the page itself being on screen.
        EXPECT_FALSE(page.GetDlgItemWidget(IDC_PORT_LIST)->isVisibleTo(root));
        // Equal y values mean the path group has moved up to where the port group starts, leaving
        // no gap.
        EXPECT_EQ(page.GetDlgItemWidget(IDC_PATH_GROUP)->y(), page.GetDlgItemWidget(IDC_PORT_GROUP)->y());
        // The path cannot be typed, only set through the browse button. The property is read by
        // name, which needs no knowledge of the widget's class.
        EXPECT_TRUE(page.GetDlgItemWidget(IDC_PATH)->property("readOnly").toBool());
        Click(page, IDC_PATH_BROWSE);
        // No port is demanded while the port list is hidden.
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(m_env->GetString(PrEnv_Path), CString(m_dir.path().c_str()));
}

TEST_F(PrintEnvPagesTest, TheMediaPageChoosesAMediumAndRenamesTheEnvironment) {
    m_usm.PutString(Sec_MediaRecords, "Matt 180", "0");
    m_usm.PutString(Sec_MediaRecords, "Photo Gloss 260", "280");
    m_env->PutString(PrEnv_MediaType, "Matt 180");
    CMediaTypePage page(m_handle);
    RunPage(page, [&](CPropertySheet& sheet) {
        EXPECT_EQ(Combo(page, IDC_MEDIA_LIST)->currentText(), QString("Matt 180"));
        // A new medium typed into the choice dialog becomes a record and the page's medium.
        AfxQueueModalScript([](CWnd& dlg) {
            // "Canvas" is in neither record stored above, so OK has to create it, with the limit
            // typed below.
            dlg.SetDlgItemText(IDC_MEDIA_CHOICE_NAME, "Canvas");
            dlg.SetDlgItemText(IDC_MEDIA_CHOICE_LIMIT, "240");
            Click(dlg, IDOK);
        });
        Click(page, IDC_MEDIA_CHOOSE);
        EXPECT_EQ(Combo(page, IDC_MEDIA_LIST)->currentText(), QString("Canvas"));
        page.SetDlgItemText(IDC_ENV_NAME, "Canvas printer");
        // The mirror setting was never stored, so one click turns it on and OK stores 1.
        Click(page, IDC_MEDIA_MIRROR);
        sheet.PressButton(PSBTN_OK);
    });
    CDescRecord record;
    ASSERT_TRUE(GetDescRecord("Canvas", &record));
    EXPECT_EQ(record.inkLimit, 240);
    EXPECT_EQ(m_env->GetString(PrEnv_MediaType), "Canvas");
    EXPECT_EQ(m_env->GetInt(PrEnv_Mirror), 1);
    EXPECT_EQ(m_env->GetString(PrEnv_FriendlyName), "Canvas printer");
    // The entry is renamed and keeps its settings.
    const std::vector<CString> names = m_usm.SectionKeys(Sec_PrintEnvironments);
    // A single key shows that the entry was renamed, not copied beside the old one.
    EXPECT_EQ(names, (std::vector<CString>{"Canvas printer"}));
    EXPECT_EQ(CPrintEnv(&m_usm, "Canvas printer").GetString(PrEnv_MediaType), "Canvas");
}

}  // namespace
