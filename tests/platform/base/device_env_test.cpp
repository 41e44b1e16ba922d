/*
 * Exercises a list of named print environments kept in a user settings file, where each listed
 * name leads to a section with its settings, while drivers and dither methods come from a main
 * settings file. Tests add, copy, rename and delete environments through CPrintUSM and read them
 * back through the objects that CreatePrintEnv returns. The names are the keys of one section, so
 * listing that section shows the environments in order. The last test checks the static entry
 * tables for keys that collide.
 */
#include "platform/base/device_env.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/base/ini_entries.h"
#include "tests/support/temp_dir.h"

namespace {

class PrintEnvTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The members are constructed before SetUp runs, so usm already exists here and still has
        // to see these main file entries.
        mainIni.PutString(IniJetdevLibs, "*Stand-in Jet", "jetdev.so");
        mainIni.PutString("DitherLibs", "Diffusion", "dither.so");
        mainIni.PutString("DitherLibs", "Ordered", "dither.so");
    }
    std::vector<CString> Environments() const { return usm.SectionKeys(Sec_PrintEnvironments); }

    // The order of these members matters: both files live in dir, and usm is given the address of
    // mainIni, so each must be built after what it uses and destroyed before it.
    TempDir dir;
    CIniFile mainIni{dir.file("Orva.ini").c_str()};
    CPrintUSM usm{dir.file("QvUser.ini").c_str(), &mainIni};
};

TEST_F(PrintEnvTest, AddsFromADriverEntryAndFromAnEnvironment) {
    // The second argument names a template, either a driver entry of the main file or an existing
    // environment. A driver entry supplies its library, here jetdev.so.
    ASSERT_TRUE(usm.AddPrintEnv("Proof", "*Stand-in Jet", "glossy proofs"));
    auto proof = usm.CreatePrintEnv("Proof");
    EXPECT_EQ(proof->GetString(PrEnv_DriverLib), "jetdev.so");
    EXPECT_EQ(proof->GetString(PrEnv_FriendlyName), "Proof");
    EXPECT_EQ(proof->GetDescription(), "glossy proofs");
    proof->PutInt(PrEnv_Dpi, 720);
    proof->PutIndexedInt(PrEnv_MMT, 3, 80);

    ASSERT_TRUE(usm.AddPrintEnv("Banner", "Proof", "banners"));
    auto banner = usm.CreatePrintEnv("Banner");
    // Each environment needs a section of its own, or the change of Banner to 360 below would also
    // change Proof.
    EXPECT_NE(banner->GetSectionName(), proof->GetSectionName());
    EXPECT_EQ(banner->GetInt(PrEnv_Dpi), 720);
    EXPECT_EQ(banner->GetIndexedInt(PrEnv_MMT, 3), 80);
    // Index 3 came over with the copy, but index 4 was not set in the template and reads as -1.
    EXPECT_EQ(banner->GetIndexedInt(PrEnv_MMT, 4), -1);
    // The description is the one given in the call, not the template's "glossy proofs".
    EXPECT_EQ(banner->GetDescription(), "banners");
    banner->PutInt(PrEnv_Dpi, 360);
    EXPECT_EQ(proof->GetInt(PrEnv_Dpi), 720) << "a copy is independent of its template";

    std::vector<CString> names = Environments();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "Proof");
    EXPECT_EQ(names[1], "Banner");
}

TEST_F(PrintEnvTest, RefusesTakenNamesAndUnknownTemplates) {
    ASSERT_TRUE(usm.AddPrintEnv("Proof", "*Stand-in Jet", ""));
    EXPECT_FALSE(usm.AddPrintEnv("proof", "*Stand-in Jet", "")) << "names follow the store's case rule";
    EXPECT_FALSE(usm.AddPrintEnv("Other", "No such template", ""));
    EXPECT_FALSE(usm.AddPrintEnv("", "Proof", ""));
    // Still one entry, so the refused calls left nothing half made in the list.
    EXPECT_EQ(Environments().size(), 1u);
}

TEST_F(PrintEnvTest, RenameKeepsTheSectionAndTheCurrentEnvironment) {
    usm.AddPrintEnv("Proof", "*Stand-in Jet", "");
    usm.AddPrintEnv("Banner", "*Stand-in Jet", "");
    usm.PutString(US_PrintEnv, "Proof");
    // A null name selects the current environment, the one that US_PrintEnv names.
    auto env = usm.CreatePrintEnv(nullptr);
    EXPECT_EQ(env->GetName(), "Proof");
    env->PutString(PrEnv_Port, "/dev/usb/lp0");

    // Renaming onto a listed name is refused, since two environments would then claim one key.
    EXPECT_FALSE(usm.ChangePrintEnv("Proof", "Banner"));
    ASSERT_TRUE(usm.ChangePrintEnv("Proof", "Proof A1"));
    // The current entry stores a name, so a rename has to rewrite it too, or it would point at an
    // environment that is no longer listed.
    EXPECT_EQ(usm.GetActualDriver(), "Proof A1");
    env->PutInt(PrEnv_Mirror, 1);  // the old object is still bound to its section
    auto renamed = usm.CreatePrintEnv("Proof A1");
    EXPECT_EQ(renamed->GetSectionName(), env->GetSectionName());
    EXPECT_EQ(renamed->GetString(PrEnv_Port), "/dev/usb/lp0");
    EXPECT_EQ(renamed->GetInt(PrEnv_Mirror), 1);
    std::vector<CString> names = Environments();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "Proof A1") << "a rename keeps the list order";
    EXPECT_FALSE(usm.ChangePrintEnv("Nobody", "X"));
}

TEST_F(PrintEnvTest, DeleteRemovesTheEntryAndItsSection) {
    usm.AddPrintEnv("Proof", "*Stand-in Jet", "");
    // The section name is fetched before the deletion, because an unlisted name no longer leads to
    // its section.
    CString section = usm.CreatePrintEnv("Proof")->GetSectionName();
    ASSERT_TRUE(usm.DelPrintEnv("Proof"));
    EXPECT_TRUE(Environments().empty());
    EXPECT_FALSE(usm.HasSection(section));
    EXPECT_FALSE(usm.DelPrintEnv("Proof"));
    // A new environment does not inherit the old one's settings.
    usm.AddPrintEnv("Next", "*Stand-in Jet", "");
    EXPECT_EQ(usm.CreatePrintEnv("Next")->GetString(PrEnv_Port), "");
}

// Only a listed environment has a section: another name binds to none and writes nothing.
TEST_F(PrintEnvTest, UnlistedNamesBindToNoSection) {
    usm.PutString("User", "Name", "me");
    auto stray = usm.CreatePrintEnv("User");
    EXPECT_EQ(stray->GetSectionName(), "");
    EXPECT_EQ(stray->GetString(PrEnv_Port), "");
    EXPECT_FALSE(stray->PutString(PrEnv_Port, "lpt1"));
    // A section called User does exist in this file. Binding through the list, and not by section
    // name, keeps the refused Port write from landing in it.
    EXPECT_EQ(usm.SectionKeys("User"), (std::vector<CString>{"Name"}));
}

TEST_F(PrintEnvTest, DeletingTheCurrentEnvironmentMovesOrClearsTheCurrentEntry) {
    usm.AddPrintEnv("Proof", "*Stand-in Jet", "");
    usm.AddPrintEnv("Banner", "*Stand-in Jet", "");
    usm.PutString(US_PrintEnv, "Proof");
    ASSERT_TRUE(usm.DelPrintEnv("Proof"));
    EXPECT_EQ(usm.GetActualDriver(), "Banner");
    ASSERT_TRUE(usm.DelPrintEnv("Banner"));
    // Nullopt means the key itself is gone, which GetString could not tell from a stored empty
    // value.
    EXPECT_EQ(usm.Read().Get(US_PrintEnv.section, US_PrintEnv.key), std::nullopt);
}

TEST_F(PrintEnvTest, DitherMethodsComeFromTheMainFileList) {
    usm.AddPrintEnv("Proof", "*Stand-in Jet", "");
    auto env = usm.CreatePrintEnv("Proof");
    env->PutString(PrEnv_DitherMethod, "Ordered");
    CString method;
    std::vector<CString> names;
    // Both arguments are filled: the method from the environment's own section, the names from the
    // keys of DitherLibs in the main file, in file order.
    env->GetDither(method, names);
    EXPECT_EQ(method, "Ordered");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "Diffusion");
}

TEST(IniEntryTable, NoTwoEntriesShareAKey) {
    std::set<std::string> seen;
    for (const NamedIniEntry& e : AllIniEntries()) {
        std::string id = CString(e.entry->section).str() + "/" + e.entry->key;
        // The settings files ignore case in names, so two entries that differ only in case would
        // share one stored value.
        for (char& c : id) c = char(tolower(c));
        EXPECT_TRUE(seen.insert(id).second) << e.name << " repeats " << id;
    }
    std::set<std::string> keys;
    for (const NamedSectionEntry& e : AllSectionEntries()) {
        // These entries are grouped by the part of their name before the first underscore, so
        // PrEnv_Dpi is compared only with other PrEnv entries, and the same key may occur again
        // under another prefix.
        std::string prefix = std::string(e.name).substr(0, std::string(e.name).find('_'));
        std::string id = prefix + "/" + e.entry->key;
        for (char& c : id) c = char(tolower(c));
        EXPECT_TRUE(keys.insert(id).second) << e.name;
    }
}

}  // namespace
