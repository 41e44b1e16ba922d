/*
 * Drives the setup wizard with scripted button presses and checks the page it lands on, the
 * choices it leaves in a QueueSetupInfo and what InstallQueue and UninstallQueue then do with
 * them. The registry, ports, settings and target folders live under one temporary root, so nothing
 * reaches the user's own folders. Run queues a script that works inside the modal loop, and an
 * expected message must be given to the recorder before the press that raises it. A separate table
 * test checks which port targets CheckPortTarget accepts.
 */
#include "queue/app/setup_wizard.h"

#include "platform/base/ini_file.h"
#include "platform/base/message_service.h"
#include "platform/ports/port_manager.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/metrics_service.h"
#include "platform/ui/modal_script.h"
#include "queue/app/port_dialogs.h"
#include "queue/queue_registry.h"
#include "tests/support/program_bundle.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

class SetupWizardTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvqueue7", &error)) << error.c_str();
        AfxSetMetrics(std::make_unique<CFixedMetricsService>());
        // The recorder is a member and ends with the fixture, so the service it replaces is kept
        // for TearDown to put back.
        previous = SetMessageService(&recorder);
        AfxClearModalScripts();
        ports.SetDialogs(&portDialogs);
        // This port exists before any wizard runs, which is why the port box first counts 1 entry
        // and 2 after the add dialog.
        ASSERT_EQ(ports.AddPort("Another", {"File", CString(root.file("other.prn")), "", 2000}), ERROR_SUCCESS);
        ASSERT_EQ(store.CreateKey(registry.GetBaseKey() + "\\Setup"), ERROR_SUCCESS);
        ASSERT_EQ(store.SetString(registry.GetBaseKey() + "\\Setup", "GroupName", "Calderine"), ERROR_SUCCESS);
        places.program = "/opt/calderine/qvqueue7";
        places.applications = root.file("share/applications").c_str();
        places.autostart = root.file("config/autostart").c_str();
        places.registry = &registry;
        places.settings = &settings;
    }
    void TearDown() override {
        // A script still queued here belongs to a dialog that never opened, so the test fails;
        // clearing it keeps it from running in the next test's dialog.
        EXPECT_FALSE(AfxHasModalScript());
        AfxClearModalScripts();
        SetMessageService(previous);
        AfxSetMetrics(nullptr);
    }
    // Runs the wizard with the script; true on Finish.
    bool Run(QueueSetupInfo& info, std::function<void(CSetupWizard&)> script) {
        CSetupWizard wizard(info, registry, &ports);
        // The script is queued before DoModal because DoModal returns only once the wizard has
        // closed. The script must therefore end with Finish or Cancel itself.
        AfxQueueModalScript([&](CWnd&) { script(wizard); });
        return wizard.DoModal() == ID_WIZFINISH;
    }
    static int Active(CSetupWizard& wizard) { return static_cast<CSetupPage*>(wizard.GetActivePage())->Number(); }

    // The order of these members matters: store and settings take paths from root, registry takes
    // store, and ports takes both, so each must be declared after what it uses.
    TempDir root;
    CRegistryStore store{root.file("registry.txt")};
    CQueueRegistry registry{IDS_REGISTRY_KEY, kRegistryVersion, store};
    CPortManager ports{store, registry.GetPortsKeyPath()};
    CPortDialogs portDialogs;
    CIniFile settings{root.file("QvUser.ini").c_str()};
    QueueSetupPlaces places;
    CMessageRecorder recorder;
    IMessageService* previous = nullptr;
};

// The four runs share one registry and build on each other: the removals find the queues that the
// two installs left behind. A local install passes pages 1 to 6, a removal goes from page 1 to
// page 7.
TEST_F(SetupWizardTest, LocalInstallThenMonitorInstallThenBothRemovals) {
    const std::string spool = root.file("spool");
    QueueSetupInfo local;
    ASSERT_TRUE(Run(local, [&](CSetupWizard& w) {
        w.PressButton(PSBTN_NEXT);
        EXPECT_EQ(Active(w), 1);
        w.PressButton(PSBTN_NEXT);  // set up
        EXPECT_EQ(Active(w), 2);
        w.PressButton(PSBTN_NEXT);  // a local queue
        EXPECT_EQ(Active(w), 3);
        w.Page(3).SetDlgItemText(1011, spool.c_str());
        // The folder does not exist yet. Yes to this message lets the page go on, and the folder
        // is there once the wizard has finished.
        recorder.Expect(7223, IDYES);
        w.PressButton(PSBTN_NEXT);
        EXPECT_EQ(Active(w), 4);
        auto* box = w.Page(4).GetDlgItemAs<CComboBox>(1061);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetCount(), 1);
        // A new port through the add dialog; a host that is no host name is refused first.
        AfxQueueModalScript([&](CWnd& add) {
            add.SetDlgItemText(1011, "Plotter port");
            add.GetDlgItemAs<CComboBox>(1061)->SetCurSel(3);
            add.SetDlgItemText(1012, "printer;rm -rf:9100");
            // The message answers the first OnOK, which must leave the dialog open with its
            // fields; the second OnOK, with a valid target, ends it.
            recorder.Expect(7231, IDOK);
            static_cast<CDialog&>(add).OnOK();
            add.SetDlgItemText(1012, "127.0.0.1:9100");
            static_cast<CDialog&>(add).OnOK();
        });
        // The click returns only after the modal add dialog has closed, so the next line can
        // already count the new port.
        qobject_cast<QPushButton*>(w.Page(4).GetDlgItemWidget(1041))->click();
        EXPECT_EQ(box->GetCount(), 2);
        CString selected;
        w.Page(4).GetDlgItemText(1061, selected);
        EXPECT_EQ(selected, "Plotter port");
        w.PressButton(PSBTN_NEXT);
        EXPECT_EQ(Active(w), 5);
        // Next without a name typed in is refused, and the wizard stays on page 5.
        recorder.Expect(7226, IDOK);
        w.PressButton(PSBTN_NEXT);
        EXPECT_EQ(Active(w), 5);
        w.Page(5).SetDlgItemText(1011, "$(rm)");
        recorder.ExpectText("is not valid", IDOK);
        w.PressButton(PSBTN_NEXT);
        EXPECT_EQ(Active(w), 5);
        w.Page(5).SetDlgItemText(1011, "Plotter");
        w.PressButton(PSBTN_NEXT);
        EXPECT_EQ(Active(w), 6);
        w.PressButton(PSBTN_FINISH);
    }));
    EXPECT_TRUE(fs::is_directory(spool));
    EXPECT_EQ(local.mode, 0);
    EXPECT_EQ(local.monitor, 0);
    EXPECT_EQ(local.port, "Plotter port");
    EXPECT_EQ(local.name, "Plotter");
    // The script never touches this choice, so 1 is what the wizard gives when the user leaves it
    // alone.
    EXPECT_EQ(local.autostart, 1);
    CPortDefinition port;
    // The add dialog has stored the port by itself: it can be read back before InstallQueue is
    // called.
    ASSERT_EQ(ports.ReadPort("Plotter port", port), ERROR_SUCCESS);
    EXPECT_EQ(port.type, "Tcp");
    EXPECT_EQ(port.target, "127.0.0.1:9100");
    ASSERT_EQ(InstallQueue(local, places), 0);

    // A monitor of an existing folder: the port page is skipped both ways.
    const std::string remote = root.file("remote");
    QueueSetupInfo monitor;
    ASSERT_TRUE(Run(monitor, [&](CSetupWizard& w) {
        w.PressButton(PSBTN_NEXT);
        w.PressButton(PSBTN_NEXT);
        w.Page(2).CheckRadioButton(1021, 1022, 1022);
        w.PressButton(PSBTN_NEXT);
        w.Page(3).SetDlgItemText(1011, remote.c_str());
        // A monitor needs a folder that is already there. Unlike the local queue, which offers to
        // go on, the missing folder only brings a message and page 3 stays until the test creates
        // it.
        recorder.Expect(7222, IDOK);
        w.PressButton(PSBTN_NEXT);
        EXPECT_EQ(Active(w), 3);
        fs::create_directories(remote);
        w.PressButton(PSBTN_NEXT);
        EXPECT_EQ(Active(w), 5);
        w.PressButton(PSBTN_BACK);
        EXPECT_EQ(Active(w), 3);
        w.PressButton(PSBTN_NEXT);
        w.Page(5).SetDlgItemText(1011, "Remote");
        w.PressButton(PSBTN_NEXT);
        w.PressButton(PSBTN_FINISH);
    }));
    EXPECT_EQ(monitor.monitor, 1);
    ASSERT_EQ(InstallQueue(monitor, places), 0);

    // Removing the local queue with its folder.
    QueueSetupInfo removeLocal;
    ASSERT_TRUE(Run(removeLocal, [&](CSetupWizard& w) {
        w.PressButton(PSBTN_NEXT);
        w.Page(1).CheckRadioButton(1021, 1022, 1022);
        w.PressButton(PSBTN_NEXT);
        EXPECT_EQ(Active(w), 7);
        // Nothing is selected in the list yet, so Next is refused and page 7 stays.
        recorder.Expect(7227, IDOK);
        w.PressButton(PSBTN_NEXT);
        auto* list = w.Page(7).GetDlgItemAs<CListBox>(1051);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetCount(), 2);
        // Searching from -1 covers the list from its first entry, so the test does not depend on
        // the order of the queues.
        list->SetCurSel(list->FindStringExact(-1, "Plotter"));
        w.PressButton(PSBTN_NEXT);
        EXPECT_EQ(Active(w), 8);
        w.Page(8).CheckRadioButton(1021, 1022, 1022);
        w.PressButton(PSBTN_NEXT);
        EXPECT_EQ(Active(w), 9);
        w.PressButton(PSBTN_FINISH);
    }));
    EXPECT_EQ(removeLocal.mode, 1);
    EXPECT_EQ(removeLocal.deleteDirectory, 1);
    // The info started empty, so the folder comes from what the registry holds for the selected
    // queue.
    EXPECT_EQ(removeLocal.spoolDir, spool.c_str());
    ASSERT_EQ(UninstallQueue(removeLocal, places), 0);
    EXPECT_FALSE(fs::exists(spool));

    // Removing the monitor skips the folder page both ways, and its folder stays whatever was chosen.
    QueueSetupInfo removeMonitor;
    // Set beforehand, so that the 0 checked below proves the wizard clears it for a monitor rather
    // than leaving a default.
    removeMonitor.deleteDirectory = 1;
    ASSERT_TRUE(Run(removeMonitor, [&](CSetupWizard& w) {
        w.PressButton(PSBTN_NEXT);
        w.Page(1).CheckRadioButton(1021, 1022, 1022);
        w.PressButton(PSBTN_NEXT);
        auto* list = w.Page(7).GetDlgItemAs<CListBox>(1051);
        list->SetCurSel(list->FindStringExact(-1, "Remote"));
        w.PressButton(PSBTN_NEXT);
        EXPECT_EQ(Active(w), 9);
        w.PressButton(PSBTN_BACK);
        EXPECT_EQ(Active(w), 7);
        w.PressButton(PSBTN_NEXT);
        w.PressButton(PSBTN_FINISH);
    }));
    EXPECT_EQ(removeMonitor.deleteDirectory, 0);
    ASSERT_EQ(UninstallQueue(removeMonitor, places), 0);
    EXPECT_TRUE(fs::is_directory(remote));
    std::vector<CString> names;
    registry.EnumQueues(names);
    EXPECT_TRUE(names.empty());
}

TEST_F(SetupWizardTest, RemovalWithoutQueuesStaysOnTheChoice) {
    QueueSetupInfo info;
    EXPECT_FALSE(Run(info, [&](CSetupWizard& w) {
        w.PressButton(PSBTN_NEXT);
        w.Page(1).CheckRadioButton(1021, 1022, 1022);
        // With no queue registered there is nothing to remove: the message appears, page 1 stays,
        // and Cancel makes Run return false.
        recorder.Expect(7221, IDOK);
        w.PressButton(PSBTN_NEXT);
        EXPECT_EQ(Active(w), 1);
        w.PressButton(PSBTN_CANCEL);
    }));
}

// Tcp needs an explicit port, while Lpr may leave it out. Ports 0 and 70000 fall outside 1 to
// 65535 and are refused, and File needs an absolute path.
TEST(PortTargets, HostsAndPathsAreChecked) {
    const struct {
        const char* type;
        const char* target;
        bool ok;
    } cases[] = {
        {"Tcp", "printer.example:9100", true}, {"Tcp", "[::1]:9100", true}, {"Lpr", "printer", true},
        {"Lpr", "printer:515", true},         {"Tcp", "printer", false},    {"Tcp", "printer:0", false},
        {"Tcp", "printer:70000", false},      {"Tcp", "a b:9100", false},   {"Tcp", "-x:9100", false},
        {"Tcp", "$(id):9100", false},         {"Tcp", "[::1", false},       {"File", "/tmp/out.prn", true},
        {"File", "relative.prn", false},      {"Device", "/dev/usb/lp0", true}, {"File", "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckPortTarget(c.type, c.target) == 0, c.ok) << c.type << " " << c.target;
}

}  // namespace
