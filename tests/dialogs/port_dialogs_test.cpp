// The port name, LPR queue and list pick dialogs driven by their controls: refusals keep the dialog
// open with their message, the LPR test against a local server answers, refuses or stays silent.
#include "dialogs/list_pick_dlg.h"
#include "dialogs/lpr_queue_dlg.h"
#include "dialogs/port_name_dlg.h"

#include <QAbstractButton>
#include <QListWidget>

#include <gtest/gtest.h>


#include "platform/base/message_service.h"
#include "platform/ui/modal_script.h"
#include "resources/qvui7/port_dialogs_ids.h"
#include "tests/support/loopback_server.h"
#include "tests/support/program_bundle.h"
#include "tests/support/temp_dir.h"

namespace {

// Each dialog is driven by a script queued before DoModal, which fills the controls and clicks
// buttons while the dialog is open. For the LPR tests a loopback server plays the print server and
// records the request line, and the message recorder gives the operator's answers. The order is to
// start the server and set the expected messages, queue the script, run the dialog, and join the
// server before reading m_request, which its handler writes.
void Click(CWnd& w, int id) { qobject_cast<QAbstractButton*>(w.GetDlgItemWidget(id))->click(); }

class PortDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
    }
    void TearDown() override { AfxClearModalScripts(); }

    // A server that answers the queue request with ack, or never when ack < 0.
    void ServeQueue(int ack) {
        m_server.Serve([this, ack](int fd) {
            m_request = ReadLine(fd);
            // The string is built with an explicit length because an acknowledgement of 0 is a NUL
            // byte, which a plain C string would drop.
            if (ack >= 0) SendBytes(fd, std::string(1, char(ack)));
            // Holding the connection until the client closes it makes a negative ack look like
            // silence and not like a hang-up.
            ReadUntilClosed(fd);
        });
    }
    // Fills the LPR dialog and presses OK; true when it closed.
    static void FillLpr(CWnd& w, const char* host, const char* queue) {
        w.SetDlgItemText(IDC_LPR_HOST, host);
        w.SetDlgItemText(IDC_LPR_QUEUE, queue);
        // The click runs the OK handler before it returns, so callers can check at once whether
        // the dialog stayed open.
        Click(w, IDOK);
    }
    int RunLpr(CLprQueueDlg& dlg) {
        // The server's own port replaces the dialog's, so the test needs no real print service.
        dlg.m_lprPort = m_server.port();
        return int(dlg.DoModal());
    }

    LoopbackServer m_server;
    std::string m_request;
    CMessageRecorder m_messages;
    CScopedMessageService m_scope{m_messages};
};

TEST_F(PortDialogsTest, LprQueueAcceptedWhenTheServerAcknowledges) {
    ServeQueue(0);
    CLprQueueDlg dlg;
    AfxQueueModalScript([](CWnd& w) { FillLpr(w, "127.0.0.1", "raw"); });
    EXPECT_EQ(RunLpr(dlg), IDOK);
    m_server.Join();
    // The request is the command byte 2, the queue name and a line feed.
    EXPECT_EQ(m_request, "\x02raw\n");
    EXPECT_EQ(dlg.m_host, "127.0.0.1");
    EXPECT_EQ(dlg.m_queue, "raw");
    EXPECT_EQ(m_messages.AskedCount(), 0u);
}

TEST_F(PortDialogsTest, ARefusedOrSilentQueueAsksAndTheOperatorDecides) {
    // Refused, and the operator cancels: the dialog stays until closed.
    ServeQueue(1);
    m_messages.Expect(IDS_LPR_NO_ANSWER, IDCANCEL);
    CLprQueueDlg refused;
    bool stayed = false;
    AfxQueueModalScript([&](CWnd& w) {
        FillLpr(w, "127.0.0.1", "raw");
        // Visibility is noted before the second click, since that click closes the dialog. If the
        // script never ran, stayed would still be false.
        stayed = w.IsWindowVisible();
        Click(w, IDCANCEL);
    });
    EXPECT_EQ(RunLpr(refused), IDCANCEL);
    EXPECT_TRUE(stayed);
    // The first exchange must be finished before the same server is given its next handler.
    m_server.Join();

    // Silent for the whole time-out, and the operator takes it anyway.
    ServeQueue(-1);
    m_messages.Expect(IDS_LPR_NO_ANSWER, IDOK);
    CLprQueueDlg silent;
    AfxQueueModalScript([](CWnd& w) { FillLpr(w, "127.0.0.1", "raw"); });
    EXPECT_EQ(RunLpr(silent), IDOK);
    m_server.Join();
    EXPECT_EQ(m_messages.Remaining(), 0u);
}

TEST_F(PortDialogsTest, AnEmptyHostIsRefusedAnEmptyQueueIsNot) {
    ServeQueue(0);
    m_messages.Expect(IDS_LPR_NO_HOST, IDOK);
    CLprQueueDlg dlg;
    AfxQueueModalScript([](CWnd& w) {
        FillLpr(w, "", "raw");
        EXPECT_TRUE(w.IsWindowVisible());
        // The same open dialog is filled again, so the refusal left it usable. With no queue name
        // the request shrinks to the command byte and the line feed.
        FillLpr(w, "127.0.0.1", "");
    });
    EXPECT_EQ(RunLpr(dlg), IDOK);
    m_server.Join();
    EXPECT_EQ(m_request, "\x02\n");
    EXPECT_TRUE(dlg.m_queue.IsEmpty());
}

TEST_F(PortDialogsTest, PortNameRefusalNamesTheTextAndTheLprButtonFillsIt) {
    TempDir dir;
    // Nothing creates this file in the fresh folder, so the name is neither an existing file nor,
    // by the probe below, a host.
    const std::string missing = dir.file("new.prn");
    m_messages.ExpectText(("\"" + missing + "\"").c_str(), IDOK);
    ServeQueue(0);
    CPortNameDlg dlg;
    // The replaced probe accepts only the loopback address, which keeps the result independent of
    // name lookup.
    dlg.m_probe.isHost = [](const std::string& host) { return host == "127.0.0.1"; };
    const std::uint16_t port = m_server.port();
    AfxQueueModalScript([&](CWnd& w) {
        w.SetDlgItemText(IDC_PORT_NAME, missing.c_str());
        Click(w, IDOK);
        EXPECT_TRUE(w.IsWindowVisible());
        EXPECT_FALSE(w.GetDlgItem(IDC_PORT_NETWORK)->IsWindowVisible());
        // The LPR button runs the queue dialog over this one.
        AfxQueueModalScript([port](CWnd& lpr) {
            static_cast<CLprQueueDlg&>(lpr).m_lprPort = port;
            FillLpr(lpr, "127.0.0.1", "raw");
        });
        Click(w, IDC_PORT_LPR);
        CString text;
        w.GetDlgItemText(IDC_PORT_NAME, text);
        // The click returned after the inner dialog closed, so the field already holds host and
        // queue joined by a colon.
        EXPECT_EQ(text, "127.0.0.1:raw");
        Click(w, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    m_server.Join();
    EXPECT_EQ(dlg.m_portName, "127.0.0.1:raw");
    EXPECT_EQ(m_messages.Remaining(), 0u);
}

TEST_F(PortDialogsTest, ListPickStartsOnTheFirstNameAndGivesThePickedOne) {
    const std::vector<CString> names = {"LPT1:", "printhost:raw", "/var/spool/out"};
    CListPickDlg dlg;
    // The dialog gets a pointer to the names, so the vector has to live until DoModal returns.
    dlg.m_list = &names;
    AfxQueueModalScript([](CWnd& w) {
        auto* list = qobject_cast<QListWidget*>(w.GetDlgItemWidget(IDC_LIST_PICK));
        EXPECT_EQ(list->count(), 3);
        EXPECT_EQ(list->currentRow(), 0);
        // Picking row 1 instead of the preselected row 0 shows that the result follows the
        // selection.
        list->setCurrentRow(1);
        Click(w, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_picked, "printhost:raw");
}

}  // namespace
