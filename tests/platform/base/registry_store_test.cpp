/*
 * Checks a registry that lives in a text file and answers with Win32 error codes. Each test works
 * on a file in its own temporary folder. Changes go through to that file at once, and a key must
 * exist before a value can be set in it. The last test puts damaged text into the file and expects
 * it to stay as it is.
 */
#include "platform/base/registry_store.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Indexes run from 0 without gaps, so the first code other than success ends the loop.
std::vector<CString> Subkeys(const CRegistryStore& store, const char* key) {
    std::vector<CString> names;
    CString name;
    for (DWORD i = 0; store.EnumKey(key, i, name) == ERROR_SUCCESS; ++i) names.push_back(name);
    return names;
}

TEST(RegistryStore, KeepsTypedValuesFoundIgnoringCase) {
    TempDir dir;
    CRegistryStore store(dir.file("registry.txt"));
    // One call creates the whole chain of keys, which is why the parent can be opened straight
    // after.
    ASSERT_EQ(store.CreateKey("Software\\Maker\\7.2\\Print Queues\\Q1"), ERROR_SUCCESS);
    EXPECT_EQ(store.OpenKey("software\\maker"), ERROR_SUCCESS);
    const CString key = "SOFTWARE\\maker\\7.2\\print queues\\q1";
    // Holds characters that could clash with the syntax of the file: line break, percent, equals
    // sign, brackets, a control code and non-ASCII letters.
    const CString tricky = "line\nbreak %41 = [x] \t\x01 ünï";
    ASSERT_EQ(store.SetString(key, "SpoolDir", tricky), ERROR_SUCCESS);
    // The number is above 2147483647, so a detour through a signed 32-bit type would spoil it.
    ASSERT_EQ(store.SetDword(key, "Remote", 4000000000u), ERROR_SUCCESS);
    ASSERT_EQ(store.SetString(key, "we=ird[", "v"), ERROR_SUCCESS);

    // A second store object on the same file sees what the first wrote.
    CRegistryStore other(dir.file("registry.txt"));
    DWORD type = 0, number = 0;
    CString text;
    ASSERT_EQ(other.QueryValue(key, "spooldir", &type, &text, &number), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(text, tricky);
    ASSERT_EQ(other.QueryValue(key, "REMOTE", &type, &text, &number), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(number, 4000000000u);
    ASSERT_EQ(other.QueryValue(key, "WE=IRD[", &type, &text, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(text, "v");

    // A value changes its type in place.
    ASSERT_EQ(store.SetString(key, "remote", "1"), ERROR_SUCCESS);
    ASSERT_EQ(other.QueryValue(key, "Remote", &type, &text, &number), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
}

TEST(RegistryStore, AnswersWithTheWin32Codes) {
    TempDir dir;
    CRegistryStore store(dir.file("registry.txt"));
    ASSERT_EQ(store.CreateKey("A\\B\\C"), ERROR_SUCCESS);
    ASSERT_EQ(store.SetString("A\\B", "Long", CString(std::string(260, 'x'))), ERROR_SUCCESS);
    CString text;
    DWORD type = 0;
    // The calls run while the table is being filled, from top to bottom, so the order of the rows
    // matters: A\B can be deleted only once its subkey C is gone. The size limit includes a
    // terminating zero, so 260 characters need 261.
    struct Case {
        const char* what;
        LONG got, expected;
    } cases[] = {
        {"missing key", store.OpenKey("A\\X"), ERROR_FILE_NOT_FOUND},
        {"value of a missing key", store.SetDword("A\\X", "v", 1), ERROR_FILE_NOT_FOUND},
        {"missing value", store.QueryValue("A\\B", "none", &type, &text, nullptr), ERROR_FILE_NOT_FOUND},
        {"text too long", store.QueryValue("A\\B", "Long", &type, &text, nullptr, 260), ERROR_MORE_DATA},
        {"text that fits", store.QueryValue("A\\B", "Long", &type, &text, nullptr, 261), ERROR_SUCCESS},
        {"empty path", store.CreateKey(""), ERROR_BAD_ARGUMENTS},
        {"empty component", store.CreateKey("A\\\\B"), ERROR_BAD_ARGUMENTS},
        {"key with subkeys", store.DeleteKey("A\\B"), ERROR_ACCESS_DENIED},
        {"delete missing value", store.DeleteValue("A\\B", "none"), ERROR_FILE_NOT_FOUND},
        {"enumerate past the end", store.EnumKey("A\\B", 1, text), ERROR_NO_MORE_ITEMS},
        {"leaf", store.DeleteKey("A\\B\\C"), ERROR_SUCCESS},
        {"leaf again", store.DeleteKey("A\\B\\C"), ERROR_FILE_NOT_FOUND},
        {"now without subkeys", store.DeleteKey("a\\b"), ERROR_SUCCESS},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(RegistryStore, EnumeratesDirectSubkeysInAFixedOrder) {
    TempDir dir;
    CRegistryStore store(dir.file("registry.txt"));
    // Qx begins with the same letter but is not below Q, so comparing bare prefixes would wrongly
    // list it. The key inner lies two levels down and shows only through its parent beta.
    for (const char* key : {"Q\\zeta", "Q\\Alpha", "Q\\beta\\inner", "Q\\Gamma", "Qx\\not mine"})
        ASSERT_EQ(store.CreateKey(key), ERROR_SUCCESS);
    // The order ignores case: sorting by bytes would put Gamma before beta.
    EXPECT_EQ(Subkeys(store, "Q"), (std::vector<CString>{"Alpha", "beta", "Gamma", "zeta"}));
    EXPECT_TRUE(Subkeys(store, "Q\\Alpha").empty());
}

TEST(RegistryStore, ADamagedStoreIsReportedNotRewritten) {
    TempDir dir;
    const std::string file = dir.file("registry.txt");
    // Each text breaks one rule: the header, a value before any key, a number that is not one, an
    // escape cut short, and a last line without its line end, as a file cut off in writing may
    // have.
    for (const char* damaged : {"not a store\n", "CalderineRegistry 1\nv=sz:orphan\n", "CalderineRegistry 1\n[K]\nv=dword:x\n",
                                "CalderineRegistry 1\n[K]\nv=sz:%4\n", "CalderineRegistry 1\n[K]"}) {
        WriteWholeFile(file, damaged);
        CRegistryStore store(file);
        EXPECT_EQ(store.OpenKey("K"), ERROR_REGISTRY_CORRUPT) << damaged;
        // Writing must be refused as well: saving the new key would replace contents that could
        // not be read, and they would be lost.
        EXPECT_EQ(store.CreateKey("Other"), ERROR_REGISTRY_CORRUPT) << damaged;
        EXPECT_EQ(ReadWholeFile(file), damaged);
    }
}

}  // namespace
