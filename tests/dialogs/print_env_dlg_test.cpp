// The print environments dialog and the new environment dialog on a settings file: the list opening
// New by itself, templates with asterisks, names taken without regard to case, which entry a
// delete selects, the environment printed with kept, editing with the program's device or a
// temporary one, and a rename in the sheet followed by the choice.
#include "dialogs/new_print_env_dlg.h"
#include "dialogs/print_env_dlg.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

#include "colormgmt/app_settings.h"
#include "output/print_device_handle.h"
#include "platform/base/device_env.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/message_service.h"
#include "platform/color/prof_path_settings.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/property_sheet.h"
#include "resources/qvui7/print_env_pages_ids.h"
#include "tests/support/program_bundle.h"
#include "tests/support/temp_dir.h"

namespace {

// Drives CPrintEnvDlg and CNewPrintEnvDlg through their own controls against two temporary ini
// files, one for the user's environments and one for the program's main settings. A test prepares
// the files, lists the messages it expects with their answers, queues modal scripts and then calls
// DoModal, which blocks while the scripts type and click inside the open dialogs. Scripts go to
// dialogs in the order the dialogs open, so a script must be queued before the call or click that
// opens its dialog. Results are read back from the dialog members and from the settings file.
void Click(CWnd& w, int id) { qobject_cast<QAbstractButton*>(w.GetDlgItemWidget(id))->click(); }
QComboBox* Combo(CWnd& w, int id) { return qobject_cast<QComboBox*>(w.GetDlgItemWidget(id)); }
// QComboBox emits activated only for a user's action, not for setCurrentIndex, so the signal is
// emitted by hand to reach handlers connected to it. The text must be in the list: findText
// returns -1 otherwise, which clears the selection.
void Choose(CWnd& w, int id, const char* text) {
    QComboBox* combo = Combo(w, id);
    const int index = combo->findText(text, Qt::MatchExactly);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

class PrintEnvDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
        const std::string base = m_dir.file("profiles");
        std::filesystem::create_directories(base);
        CProfPathSettings::CreateProfileFolders(base.c_str());
        GetAppSettings().SetUserSettings(&m_usm);
        GetAppSettings().SetBasePath(base.c_str());
        // The template's library is a file no test creates, so names, lists and messages are
        // tested without a loadable driver.
        m_main.PutString(IniJetdevLibs, "**Stand-in", m_dir.file("none.so").c_str());
    }
    void TearDown() override {
        AfxClearModalScripts();
        // The global settings hold a pointer to this fixture's m_usm, which must be withdrawn
        // before the member is destroyed.
        GetAppSettings().SetUserSettings(nullptr);
    }
    // The description is derived from the name, "A" giving "A text", so a test can tell whose
    // description a dialog shows. A failed ASSERT leaves only this helper, not the test that
    // called it.
    void AddEnv(const char* name) { ASSERT_TRUE(m_usm.AddPrintEnv(name, "**Stand-in", (std::string(name) + " text").c_str())); }
    std::vector<CString> Names() const { return m_usm.SectionKeys(Sec_PrintEnvironments); }
    static CString Text(CWnd& w, int id) {
        CString text;
        w.GetDlgItemText(id, text);
        return text;
    }

    // The order of these members matters: both ini files lie in m_dir and m_usm is given the
    // address of m_main, so each must be built after what it uses and destroyed before it. The
    // same holds for m_scope and m_messages.
    TempDir m_dir;
    CIniFile m_main{m_dir.file("Orva.ini").c_str()};
    CPrintUSM m_usm{m_dir.file("QvUser.ini").c_str(), &m_main};
    CMessageRecorder m_messages;
    CScopedMessageService m_scope{m_messages};
};

// Runs action on the window thread once ready() holds, checking again every 10 ms.
void RunWhen(std::function<bool()> ready, std::function<void()> action) {
    // Each failed check starts a new timer instead of looping, so the event loop stays free to
    // open the dialog or message being waited for. The callbacks are copied, but whatever they
    // capture by reference must live until action has run. There is no time limit, so ready has to
    // come true at some point.
    QTimer::singleShot(10, [ready, action] {
        if (ready()) action();
        else RunWhen(ready, action);
    });
}

TEST_F(PrintEnvDlgTest, AnEmptyListOpensNewWithItsHintAndTheNewEnvironmentIsChosen) {
    // The expectations are met in this order: first the hint as New opens, then the load error
    // after the new environment was added.
    m_messages.Expect(IDS_ENV_NO_TEMPLATE, IDOK);
    // The new environment's device cannot open here (no driver): that is reported, the sheet stays shut.
    m_messages.ExpectText("could not be loaded", IDOK);
    CPrintEnvDlg dlg(m_usm, nullptr);
    AfxQueueModalScript([&](CWnd& envs) {
        // This script belongs to the outer dialog, which opens first. Remaining() reaches 0 only
        // after the load error was answered, so OK is clicked when the new environment is already
        // in the list.
        RunWhen([&] { return m_messages.Remaining() == 0; }, [&] {
            EXPECT_EQ(Text(envs, IDC_ENVS_DESCRIPTION), "for posters");
            Click(envs, IDOK);
        });
    });
    // New comes up by itself, with nothing chosen: OK stays disabled until a template is.
    AfxQueueModalScript([&](CWnd& add) {
        // One message asked means the hint has been answered and New can be used.
        RunWhen([&] { return m_messages.AskedCount() == 1; }, [&] {
            EXPECT_FALSE(add.GetDlgItemWidget(IDOK)->isEnabled());
            Choose(add, IDC_NEW_ENV_TEMPLATE, "**Stand-in");
            // The suggested name is the template's without its leading asterisks. The same is done
            // to a typed name: "***Poster" is stored as "Poster".
            EXPECT_EQ(Text(add, IDC_NEW_ENV_NAME), "Stand-in");
            add.SetDlgItemText(IDC_NEW_ENV_NAME, "***Poster");
            add.SetDlgItemText(IDC_NEW_ENV_DESCRIPTION, "for posters");
            Click(add, IDOK);
        });
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_chosen, "Poster");
    EXPECT_EQ(Names(), (std::vector<CString>{"Poster"}));
}

TEST_F(PrintEnvDlgTest, NamesAreTakenWithoutRegardToCaseAndDriverNamesCount) {
    AddEnv("Stand-in A");
    // "Plain" exists only as a driver, not as an environment, so refusing "*PLAIN" below shows
    // that driver names are compared too, after the asterisk is dropped and without regard to
    // case.
    m_main.PutString(IniJetdevLibs, "Plain", m_dir.file("none.so").c_str());
    CNewPrintEnvDlg dlg(m_usm);
    dlg.m_template = "Stand-in A";
    m_messages.Expect(IDS_ENV_DUPLICATE, IDOK).Expect(IDS_ENV_DUPLICATE, IDOK).Expect(IDS_ENV_NO_NAME, IDOK);
    AfxQueueModalScript([&](CWnd& w) {
        EXPECT_EQ(Text(w, IDC_NEW_ENV_TEMPLATE_DESCRIPTION), "Stand-in A text");
        w.SetDlgItemText(IDC_NEW_ENV_NAME, "stand-in a");
        Click(w, IDOK);
        w.SetDlgItemText(IDC_NEW_ENV_NAME, "*PLAIN");
        Click(w, IDOK);
        w.SetDlgItemText(IDC_NEW_ENV_NAME, "**");
        Click(w, IDOK);
        Click(w, IDC_NEW_ENV_COPY);
        w.SetDlgItemText(IDC_NEW_ENV_NAME, "Stand-in B");
        Click(w, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_newName, "Stand-in B");
    EXPECT_EQ(dlg.m_newDescription, "Stand-in A text");
    EXPECT_EQ(m_messages.Remaining(), 0u);
}

TEST_F(PrintEnvDlgTest, DeleteSelectsTheEntryBeforeAndKeepsTheEnvironmentPrintedWith) {
    for (const char* name : {"A", "B", "C", "D"}) AddEnv(name);
    // D becomes the environment printed with, the one whose deletion is refused below.
    m_usm.PutString(US_PrintEnv, "D");
    CPrintEnvDlg dlg(m_usm, nullptr);
    dlg.m_chosen = "C";
    m_messages.Expect(IDS_ENV_DELETE, IDYES).Expect(IDS_ENV_DELETE, IDYES).Expect(IDS_ENV_IN_USE, IDOK);
    AfxQueueModalScript([&](CWnd& w) {
        EXPECT_EQ(Combo(w, IDC_ENVS_LIST)->currentText(), QString("C"));
        EXPECT_EQ(Text(w, IDC_ENVS_DESCRIPTION), "C text");
        Click(w, IDC_ENVS_DELETE);
        EXPECT_EQ(Combo(w, IDC_ENVS_LIST)->currentText(), QString("B"));
        // A is the first entry, so nothing comes before it; after its deletion the selection moves
        // to B, the new first entry.
        Choose(w, IDC_ENVS_LIST, "A");
        Click(w, IDC_ENVS_DELETE);
        EXPECT_EQ(Combo(w, IDC_ENVS_LIST)->currentText(), QString("B"));
        Choose(w, IDC_ENVS_LIST, "D");
        Click(w, IDC_ENVS_DELETE);
        Click(w, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Deletions are written as they happen, so Cancel does not bring A and C back.
    EXPECT_EQ(Names(), (std::vector<CString>{"B", "D"}));
    EXPECT_EQ(m_messages.Remaining(), 0u);
}

TEST_F(PrintEnvDlgTest, EditingTheProgramsEnvironmentUsesItsDeviceAndTheChoiceFollowsARename) {
    AddEnv("Stand-in A");
    m_usm.PutString(US_PrintEnv, "Stand-in A");
    CPrintEnv env(&m_usm, "Stand-in A");
    CPrintDeviceHandle device;
    device.Open(&env);
    CPrintEnvDlg dlg(m_usm, &device);
    dlg.m_chosen = "Stand-in A";
    AfxQueueModalScript([&](CWnd& w) {
        // Clicking Edit blocks until the sheet closes, so the sheet's script has to be queued
        // before the click.
        AfxQueueModalScript([&](CWnd& sheetWnd) {
            auto& sheet = static_cast<CPropertySheet&>(sheetWnd);
            ASSERT_TRUE(sheet.SetActivePage(0));
            sheet.GetActivePage()->SetDlgItemText(IDC_ENV_NAME, "Renamed");
            sheet.PressButton(PSBTN_OK);
        });
        Click(w, IDC_ENVS_EDIT);
        EXPECT_EQ(Combo(w, IDC_ENVS_LIST)->currentText(), QString("Renamed"));
        Click(w, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_chosen, "Renamed");
    // The setting naming the environment printed with follows the rename too; otherwise it would
    // still name an entry that is gone.
    EXPECT_EQ(m_usm.GetActualDriver(), "Renamed");
    device.Close();
}

TEST_F(PrintEnvDlgTest, AFailedAddIsReportedAndChoosesNothing) {
    AddEnv("A");
    // The template is removed behind the dialog's back, so the store cannot copy it.
    CPrintEnvDlg dlg(m_usm, nullptr);
    // The New script picks no template, so the one used is the environment chosen here.
    dlg.m_chosen = "A";
    m_messages.Expect(IDS_ENV_ADD_FAILED, IDOK);
    AfxQueueModalScript([&](CWnd& w) {
        AfxQueueModalScript([&](CWnd& add) {
            add.SetDlgItemText(IDC_NEW_ENV_NAME, "B");
            m_usm.DelPrintEnv("A");
            Click(add, IDOK);
        });
        Click(w, IDC_ENVS_NEW);
        Click(w, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // A was deleted by the script and B was never stored, so the failed add leaves no half-made
    // entry.
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(m_messages.Remaining(), 0u);
}

TEST_F(PrintEnvDlgTest, OkWantsAChoice) {
    // With one entry the list is not empty, so New does not open by itself, yet nothing is
    // selected because m_chosen is left empty.
    AddEnv("A");
    CPrintEnvDlg dlg(m_usm, nullptr);
    m_messages.Expect(IDS_ENV_NONE_CHOSEN, IDOK);
    AfxQueueModalScript([&](CWnd& w) {
        EXPECT_FALSE(w.GetDlgItemWidget(IDC_ENVS_DELETE)->isEnabled());
        Click(w, IDOK);
        EXPECT_TRUE(w.IsWindowVisible());
        Choose(w, IDC_ENVS_LIST, "A");
        EXPECT_TRUE(w.GetDlgItemWidget(IDC_ENVS_DELETE)->isEnabled());
        Click(w, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_chosen, "A");
}

}  // namespace
