/*
 * Runs CQueueRegistry against a registry kept in a text file in a temporary folder. The fixture's
 * helpers make a new store or a new registry object on each call, all over that one file, so a
 * test can set or damage values through a store and watch how the registry object reads them. The
 * program bundle is added first, because the registry is constructed with a string id for its key.
 * The tests go from key paths through reading and writing to refused names and a damaged file.
 */
#include "queue/queue_registry.h"

#include "tests/support/program_bundle.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

class QueueRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvqueue7", &error)) << error.c_str();
    }
    CRegistryStore Store() const { return CRegistryStore(dir.file("registry.txt")); }
    CQueueRegistry Registry() const { return CQueueRegistry(IDS_REGISTRY_KEY, kRegistryVersion, Store()); }

    // gtest builds a new fixture for each test, so each one starts without a registry file, and
    // first reads are expected to fail.
    TempDir dir;
};

TEST_F(QueueRegistryTest, KeysSitBelowTheProductKey) {
    CQueueRegistry registry = Registry();
    EXPECT_EQ(registry.GetBaseKey(), "Software\\Tarnwick\\Calderine\\7.2");
    EXPECT_EQ(registry.GetPortsKeyPath(), "Software\\Tarnwick\\Calderine\\7.2\\Ports");
}

TEST_F(QueueRegistryTest, InstallValuesAndTheMainSettingsFile) {
    CQueueRegistry registry = Registry();
    CString text;
    EXPECT_FALSE(registry.GetInstallDir(text));
    EXPECT_FALSE(registry.GetMainIniPath(text));
    CRegistryStore store = Store();
    const CString setup = registry.GetBaseKey() + "\\Setup";
    ASSERT_EQ(store.CreateKey(setup), ERROR_SUCCESS);
    // The folder with and without a trailing slash must give the same path, with exactly one slash
    // before the file name.
    for (const char* folder : {"/opt/apps", "/opt/apps/"}) {
        ASSERT_EQ(store.SetString(setup, "InstallDir", folder), ERROR_SUCCESS);
        ASSERT_TRUE(registry.GetMainIniPath(text));
        EXPECT_EQ(text, "/opt/apps/Orva.ini");
    }
    // An empty group name counts as missing, though the value exists.
    ASSERT_EQ(store.SetString(setup, "GroupName", ""), ERROR_SUCCESS);
    EXPECT_FALSE(registry.GetGroupName(text));
    ASSERT_EQ(store.SetString(setup, "GroupName", "Calderine"), ERROR_SUCCESS);
    ASSERT_TRUE(registry.GetGroupName(text));
    EXPECT_EQ(text, "Calderine");
    // A number stored under the name of a text value is refused, not converted.
    ASSERT_EQ(store.SetDword(setup, "InstallDir", 1), ERROR_SUCCESS);
    EXPECT_FALSE(registry.GetInstallDir(text));
    ASSERT_EQ(store.SetString(setup, "InstallDir", CString(std::string(260, 'a'))), ERROR_SUCCESS);
    EXPECT_FALSE(registry.GetInstallDir(text));  // longer than the 260 characters read
}

TEST_F(QueueRegistryTest, WritesReadsListsAndDeletesQueues) {
    CQueueRegistry registry = Registry();
    std::vector<CString> names;
    EXPECT_FALSE(registry.EnumQueues(names));
    ASSERT_TRUE(registry.WriteQueue("Proof", false, "/srv/spool/proof", "Net"));
    ASSERT_TRUE(registry.WriteQueue("Banner", true, "/mnt/banner", ""));
    bool monitor = true;
    CString spoolDir, port;
    // The name is looked up in lower case, so case must not matter. The monitor flag starts as
    // true, so the false below has to come from the call.
    ASSERT_TRUE(registry.ReadQueue("proof", monitor, spoolDir, port));
    EXPECT_FALSE(monitor);
    EXPECT_EQ(spoolDir, "/srv/spool/proof");
    EXPECT_EQ(port, "Net");
    ASSERT_TRUE(registry.EnumQueues(names));
    EXPECT_EQ(names, (std::vector<CString>{"Banner", "Proof"}));

    // Re-installed as a monitor, the queue loses its port.
    ASSERT_TRUE(registry.WriteQueue("Proof", true, "/mnt/proof", "Net"));
    ASSERT_TRUE(registry.ReadQueue("Proof", monitor, spoolDir, port));
    EXPECT_TRUE(monitor);
    EXPECT_EQ(port, "");
    DWORD type = 0;
    // ReadQueue alone cannot tell an empty port from an absent one, so the raw value is queried.
    EXPECT_EQ(Store().QueryValue(registry.GetBaseKey() + "\\Print Queues\\Proof", "Port", &type, nullptr, nullptr),
              ERROR_FILE_NOT_FOUND);

    // A queue key with keys below it goes whole.
    ASSERT_EQ(Store().CreateKey(registry.GetBaseKey() + "\\Print Queues\\Proof\\Extra\\Deeper"), ERROR_SUCCESS);
    EXPECT_TRUE(registry.DeleteQueue("Proof"));
    EXPECT_FALSE(registry.ReadQueue("Proof", monitor, spoolDir, port));
    EXPECT_FALSE(registry.DeleteQueue("Proof"));
    // Emptied by hand, so the check holds whether EnumQueues replaces the list or adds to it.
    names.clear();
    ASSERT_TRUE(registry.EnumQueues(names));
    EXPECT_EQ(names, std::vector<CString>{"Banner"});
    // An empty subkey name must be an error. Taken as the base key itself, it would delete the
    // whole product key.
    EXPECT_EQ(registry.DeleteKeyTree(registry.GetBaseKey(), ""), ERROR_BAD_ARGUMENTS);
    EXPECT_EQ(registry.DeleteKeyTree(registry.GetBaseKey(), "Missing"), ERROR_FILE_NOT_FOUND);
}

TEST_F(QueueRegistryTest, ReadingChecksEveryValueAndItsType) {
    CQueueRegistry registry = Registry();
    CRegistryStore store = Store();
    const CString key = registry.GetBaseKey() + "\\Print Queues\\Q";
    bool monitor = false;
    CString spoolDir, port;
    struct Case {
        const char* what;
        std::function<void()> damage;
    } cases[] = {
        {"Remote as text", [&] { store.SetString(key, "Remote", "0"); }},
        {"SpoolDir as number", [&] { store.SetDword(key, "SpoolDir", 5); }},
        {"Port missing on a local queue", [&] { store.DeleteValue(key, "Port"); }},
        {"Port as number", [&] { store.SetDword(key, "Port", 1); }},
        {"SpoolDir too long", [&] { store.SetString(key, "SpoolDir", CString(std::string(300, 's'))); }},
    };
    for (const Case& c : cases) {
        // Writing the queue anew undoes the damage of the case before, so each failure below comes
        // from one bad value. The first read proves that the record was whole again.
        ASSERT_TRUE(registry.WriteQueue("Q", false, "/s", "P"));
        ASSERT_TRUE(registry.ReadQueue("Q", monitor, spoolDir, port)) << c.what;
        c.damage();
        EXPECT_FALSE(registry.ReadQueue("Q", monitor, spoolDir, port)) << c.what;
    }
}

TEST_F(QueueRegistryTest, RefusesQueueNamesThatLeaveTheirKey) {
    CQueueRegistry registry = Registry();
    bool monitor = false;
    CString spoolDir, port;
    // The fourth name would climb out of the queue's key into Setup, and the last one tries the
    // length limit with 256 letters.
    const std::vector<std::string> names = {"", ".", "..", "..\\..\\Setup", "a/b", "a\\b", "tab\t", std::string(256, 'n')};
    for (const std::string& text : names) {
        const CString name(text);
        EXPECT_FALSE(CQueueRegistry::IsValidQueueName(name)) << text;
        EXPECT_FALSE(registry.WriteQueue(name, false, "/s", "P")) << text;
        EXPECT_FALSE(registry.ReadQueue(name, monitor, spoolDir, port)) << text;
        EXPECT_FALSE(registry.DeleteQueue(name)) << text;
    }
    // Even the base key is absent, so a refusal has to come before any key is created.
    EXPECT_EQ(Store().OpenKey(registry.GetBaseKey()), ERROR_FILE_NOT_FOUND);  // nothing was written
    EXPECT_TRUE(CQueueRegistry::IsValidQueueName("Proof A3 (Epson)"));
}

TEST_F(QueueRegistryTest, AFailedWriteIsReported) {
    WriteWholeFile(dir.file("registry.txt"), "damaged\n");
    CQueueRegistry registry = Registry();
    EXPECT_FALSE(registry.WriteQueue("Q", false, "/s", "P"));
}

}  // namespace
