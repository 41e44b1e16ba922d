/*
 * Loads small fixture libraries through CDynamicLibrary and checks how a name becomes a path, what
 * is reported on failure, and which object holds the library after an unload or a move. The test
 * class copies the fixtures into a temporary program folder and points CALDERINE_BIN_DIR at it, so
 * bare names resolve inside its plugins subfolder. A test then calls Load, looks symbols up by
 * name, and reads GetPath or GetLastError for the outcome.
 */
#include "platform/base/dynamic_library.h"

#include "tests/platform/base/scoped_env.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using VersionFn = int (*)();
using AddFn = int (*)(int, int);

// A program folder of its own with the fixtures installed as plug-ins under the names the settings use.
class LoaderTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_bin.path() / "plugins");
        fs::copy_file(LOADER_FIXTURE_FULL, m_bin.path() / "plugins" / "Knifer.so");
        fs::copy_file(LOADER_FIXTURE_NO_VERSION, m_bin.path() / "plugins" / "outliner.so");
        fs::copy_file(LOADER_FIXTURE_UNRESOLVED, m_bin.path() / "plugins" / "Broken.so");
    }
    std::string Plugin(const char* file) const { return (m_bin.path() / "plugins" / file).string(); }

    TempDir m_bin;
    // Declared after m_bin because its initializer reads that folder's path.
    ScopedEnv m_binDir{"CALDERINE_BIN_DIR", m_bin.path().c_str()};
};

}  // namespace

TEST_F(LoaderTest, BareDllNamesLoadFromThePluginFolder) {
    EXPECT_EQ(CDynamicLibrary::GetPluginFolder(), (m_bin.path() / "plugins").c_str());
    // The extension may be .dll, .so or absent and case is ignored, so these spellings all end at
    // one file, reported as it is spelt on disk.
    for (const char* name : {"Knifer.dll", "KNIFER.DLL", "knifer.Dll", "Knifer.so", "Knifer"}) {
        CDynamicLibrary lib;
        ASSERT_TRUE(lib.Load(name)) << name << ": " << lib.GetLastError().c_str();
        EXPECT_EQ(lib.GetPath(), Plugin("Knifer.so").c_str()) << name;
        auto version = lib.GetFunction<VersionFn>("fixtureGetVersion");
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(version(), 0x106);
    }
    CDynamicLibrary outliner;
    ASSERT_TRUE(outliner.Load("Outliner.dll"));  // the file is spelt "outliner.so"
    EXPECT_EQ(outliner.GetPath(), Plugin("outliner.so").c_str());
}

TEST_F(LoaderTest, MissingExportsAndUnresolvedLibrariesAreReported) {
    CDynamicLibrary lib;
    ASSERT_TRUE(lib.Load("Outliner.dll"));
    // A failed lookup names the missing symbol in the error and leaves the library loaded, so
    // fixtureAdd can still be found and called below.
    EXPECT_EQ(lib.GetSymbol("fixtureGetVersion"), nullptr);
    EXPECT_NE(lib.GetLastError().Find("fixtureGetVersion"), -1) << lib.GetLastError().c_str();
    auto add = lib.GetFunction<AddFn>("fixtureAdd");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 3), 5);

    // Every symbol is bound at load time: a library that needs a function nobody has does not load at all.
    CDynamicLibrary broken;
    EXPECT_FALSE(broken.Load("Broken.dll"));
    EXPECT_FALSE(broken.IsLoaded());
    EXPECT_NE(broken.GetLastError().Find("calderineNoSuchFunction"), -1) << broken.GetLastError().c_str();
    // A failed load leaves the object empty, and a lookup on an empty object gives null.
    EXPECT_EQ(broken.GetSymbol("fixtureAdd"), nullptr);
}

TEST_F(LoaderTest, NothingIsSearchedOutsideThePluginFolder) {
    // A library beside the current folder and on the library path must not be found by bare name.
    TempDir elsewhere;
    fs::copy_file(LOADER_FIXTURE_FULL, elsewhere.path() / "Stray.so");
    fs::path oldCwd = fs::current_path();
    // From this folder ./Stray.so does exist, so its refusal comes from the rule on bare names and
    // not from a missing file.
    fs::current_path(elsewhere.path());
    ScopedEnv libraryPath("LD_LIBRARY_PATH", elsewhere.path().c_str());
    struct Case {
        const char* name;
        const char* reason;
    };
    const Case cases[] = {
        {"Stray.dll", "not found"},
        {"./Stray.so", "only bare names"},
        {"plugins/Knifer.so", "only bare names"},
        {"..\\Knifer.dll", "only bare names"},
        {"..", "only bare names"},
        {"", "empty"},
        {"/no/such/Knifer.so", "no such file"},
    };
    for (const Case& c : cases) {
        CDynamicLibrary lib;
        EXPECT_FALSE(lib.Load(c.name)) << c.name;
        EXPECT_NE(lib.GetLastError().Find(c.reason), -1) << c.name << ": " << lib.GetLastError().c_str();
        // The static lookup applies the same rules without loading anything and answers a refused
        // name with an empty path.
        EXPECT_EQ(CDynamicLibrary::ResolvePath(c.name), "") << c.name;
    }
    // The current folder belongs to the whole process, so it is put back before elsewhere is
    // destroyed at the end of the test.
    fs::current_path(oldCwd);

    CDynamicLibrary absolute;
    // An absolute path bypasses the plug-in folder: the same file that could not be reached as
    // Stray.dll loads here.
    EXPECT_TRUE(absolute.Load((elsewhere.path() / "Stray.so").c_str())) << absolute.GetLastError().c_str();
}

TEST_F(LoaderTest, UnloadReloadAndMove) {
    CDynamicLibrary lib;
    ASSERT_TRUE(lib.Load("Knifer.dll"));
    lib.Unload();
    EXPECT_FALSE(lib.IsLoaded());
    // Unload clears the path as well, so the object looks as it did before its first load.
    EXPECT_EQ(lib.GetPath(), "");
    EXPECT_EQ(lib.GetSymbol("fixtureAdd"), nullptr);
    ASSERT_TRUE(lib.Load("Knifer.dll"));

    CDynamicLibrary moved(std::move(lib));
    // The move hands the library over, so the source must report nothing loaded; two owners would
    // both release it.
    EXPECT_FALSE(lib.IsLoaded());
    ASSERT_TRUE(moved.IsLoaded());
    EXPECT_NE(moved.GetSymbol("fixtureAdd"), nullptr);
    EXPECT_TRUE(lib.Load("Outliner.dll"));  // a moved-from loader is usable again
    // The target still holds Knifer here, so the assignment has to replace a loaded library and
    // not merely fill an empty object.
    moved = std::move(lib);
    EXPECT_EQ(moved.GetPath(), Plugin("outliner.so").c_str());
}
