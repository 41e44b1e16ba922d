/*
 * Exercises the port manager against a registry store kept in a temporary directory, so each test
 * starts with no ports and leaves nothing behind. Ports are added as definitions under one key,
 * then listed, opened as channels, read back and deleted, which ties the stored kind to the
 * channel class that comes out. Name checks and the dialog hook are tested on managers of their
 * own.
 */
#include "platform/ports/port_manager.h"

#include "platform/ports/file_channel.h"
#include "platform/ports/lpr_channel.h"
#include "platform/ports/port_errors.h"
#include "platform/ports/socket_channel.h"

#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

const CString kPortsKey = "Software\\Test\\7.2\\Ports";

TEST(PortManager, PortsAreRegistryKeysAndOpenAsTheirKind) {
    TempDir dir;
    CPortManager ports(CRegistryStore(dir.file("registry.txt")), kPortsKey);
    ASSERT_EQ(ports.AddPort("Plotter file", {"File", dir.file("out.prn").c_str(), "", 10000}), ERROR_SUCCESS);
    ASSERT_EQ(ports.AddPort("lp0", {"Device", "/dev/null", "", 10000}), ERROR_SUCCESS);
    ASSERT_EQ(ports.AddPort("Net", {"Tcp", "127.0.0.1:9100", "", 10000}), ERROR_SUCCESS);
    ASSERT_EQ(ports.AddPort("Lpr", {"Lpr", "127.0.0.1", "raw", 3000}), ERROR_SUCCESS);
    ASSERT_EQ(ports.AddPort("Odd", {"Parallel", "/dev/lp0", "", 10000}), ERROR_SUCCESS);

    std::vector<CString> names;
    auto list = ports.CreateNameList();
    for (CString name; list->NextName(name);) names.push_back(name);
    // The order is alphabetical without regard to case, not the order of adding: "lp0" precedes
    // "Lpr" because '0' sorts before 'r', while a case-sensitive sort would put "lp0" last.
    EXPECT_EQ(names, (std::vector<CString>{"lp0", "Lpr", "Net", "Odd", "Plotter file"}));

    // The lookup ignores case too. The channel is a temporary that lives just long enough for the
    // cast to tell its class.
    EXPECT_NE(dynamic_cast<CFileChannel*>(ports.OpenPort("plotter FILE").get()), nullptr);
    EXPECT_NE(dynamic_cast<CTcpChannel*>(ports.OpenPort("Net").get()), nullptr);
    EXPECT_NE(dynamic_cast<CLprChannel*>(ports.OpenPort("Lpr").get()), nullptr);
    EXPECT_EQ(ports.OpenPort("Odd"), nullptr);  // a kind this service does not know
    EXPECT_EQ(ports.OpenPort("Missing"), nullptr);

    CPortDefinition lpr;
    ASSERT_EQ(ports.ReadPort("Lpr", lpr), ERROR_SUCCESS);
    EXPECT_EQ(lpr.queue, "raw");
    EXPECT_EQ(lpr.connectTimeoutMs, 3000u);

    auto file = ports.OpenPort("Plotter file");
    ASSERT_TRUE(file->Open());
    DWORD written = 0;
    ASSERT_TRUE(file->Write("abc", 3, &written));
    EXPECT_EQ(written, 3u);
    file->Close();
    EXPECT_EQ(ReadWholeFile(dir.file("out.prn")), "abc");

    EXPECT_EQ(ports.DeletePort("Net"), ERROR_SUCCESS);
    EXPECT_EQ(ports.OpenPort("Net"), nullptr);
    // A second delete reports the missing key instead of passing as a success.
    EXPECT_EQ(ports.DeletePort("Net"), ERROR_FILE_NOT_FOUND);
}

TEST(PortManager, RefusesNamesThatAreNoKeyNames) {
    TempDir dir;
    CPortManager ports(CRegistryStore(dir.file("registry.txt")), kPortsKey);
    // Both slashes, the dot names, a control character and the empty name are refused when the
    // port is added.
    for (const char* name : {"", ".", "..", "a\\b", "a/b", "tab\there"})
        EXPECT_EQ(ports.AddPort(name, {"File", "/tmp/x", "", 10000}), ERROR_BAD_ARGUMENTS) << name;
    EXPECT_EQ(ports.OpenPort(nullptr), nullptr);
}

struct FakeDialogs : IPortDialogs {
    bool AddPort(CPortService&, CString& name, CWnd*) override {
        name = "Added";
        return true;
    }
    bool DeletePort(CPortService&, CWnd*) override { return false; }
};

TEST(PortManager, DialogsAreTheApplicationsOwn) {
    TempDir dir;
    CPortManager ports(CRegistryStore(dir.file("registry.txt")), kPortsKey);
    CString name;
    // With no dialogs set the call answers FALSE; it does not fall back to a dialog of its own.
    EXPECT_FALSE(ports.AddPortDialog(name, nullptr));
    FakeDialogs dialogs;
    ports.SetDialogs(&dialogs);
    EXPECT_TRUE(ports.AddPortDialog(name, nullptr));
    EXPECT_EQ(name, "Added");
    EXPECT_FALSE(ports.DeletePortDialog(nullptr));
}

}  // namespace
