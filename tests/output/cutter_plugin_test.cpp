/*
 * Checks how the cutter plug-in is found, accepted, shared and released, using fixture libraries
 * in its place. CutterFolder puts a fixture into a temporary program folder and redirects
 * CALDERINE_BIN_DIR to it; CCutterHandle and CCutDevice then work with the library loaded from
 * there. The loaded plug-in and the variable are shared by the whole process, so a CutterFolder
 * must be created before the handles of a test and outlive them.
 */
#include "output/cutter_plugin.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/base/device_env.h"
#include "tests/output/output_env.h"

namespace {

// A program folder whose plug-in folder holds the given fixture as Knifer.so.
class CutterFolder {
public:
    explicit CutterFolder(const char* fixture) {
        std::filesystem::create_directories(dir.path() / "plugins");
        std::filesystem::copy_file(FixturePath(fixture), dir.path() / "plugins" / "Knifer.so");
        const char* old = std::getenv("CALDERINE_BIN_DIR");
        // The text is copied at once, because setenv may invalidate the pointer that getenv
        // returned. A null pointer, for an unset variable, must not reach std::string.
        m_old = old ? old : "";
        setenv("CALDERINE_BIN_DIR", dir.path().c_str(), 1);
        // Drops a library that is still loaded from elsewhere; otherwise the next load could
        // answer with that one instead of this fixture.
        UnloadCutterPlugin();
    }
    ~CutterFolder() {
        // Unloads while the copied file still exists: the temporary folder goes only after this
        // body has run.
        UnloadCutterPlugin();
        setenv("CALDERINE_BIN_DIR", m_old.c_str(), 1);
    }
    TempDir dir;

private:
    std::string m_old;
};

class CutterTest : public ::testing::Test {
protected:
    // Declared before the cut environment, which is built on its user object.
    OutputEnv o;
    CCutEnv cut{o.user.get(), "CutJob"};
};

TEST_F(CutterTest, VersionAndExportsDecideWhetherThePluginIsThere) {
    struct Case {
        const char* fixture;
        bool usable;
    };
    const Case cases[] = {{"fixture_cutter", true},
                          {"fixture_cutter_v0203", true},
                          {"fixture_cutter_v0003", false},
                          {"fixture_cutter_v0104", false},
                          {"fixture_cutter_no_end_pass", false}};
    for (const Case& c : cases) {
        // Made anew in each round. The handle below is destroyed first, then the folder unloads
        // the plug-in, so no case sees the library of the one before.
        CutterFolder folder(c.fixture);
        EXPECT_EQ(LoadCutterPlugin() != 0, c.usable) << c.fixture;
        CCutterHandle handle(&cut);
        EXPECT_EQ(handle.GetContext() != 0, c.usable) << c.fixture;
        // Without the plug-in every call answers its neutral value.
        if (!c.usable) {
            EXPECT_EQ(handle.OpenJob(), 0);
            EXPECT_EQ(handle.StartJob(), 0);
            // EndPass answers 1 where the other three calls answer 0.
            EXPECT_EQ(handle.EndPass(), 1);
            EXPECT_EQ(handle.GetMarginLeft(), 0);
        }
    }
}

TEST_F(CutterTest, MarginsMarksAndTheHandleCount) {
    CutterFolder folder("fixture_cutter");
    struct Case {
        const char* millimetres;
        int inch1800;
    };
    // Millimetres become 1/1800 inch and are cut off, not rounded: 10 mm is 708.66 and gives 708,
    // 0.01 mm is 0.71 and gives 0.
    for (const Case& c : {Case{"10.0", 708}, Case{"0.01", 0}, Case{"25.4", 1800}}) {
        cut.PutString(SECTIONENTRY{"MarginLeft", ""}, c.millimetres);
        CCutterHandle handle(&cut);
        EXPECT_EQ(handle.GetMarginLeft(), c.inch1800) << c.millimetres;
    }
    cut.PutInt(SECTIONENTRY{"MarkCorners", "0"}, 4);  // top right only
    {
        CCutterHandle handle(&cut);
        EXPECT_EQ(handle.HasMark(1), 1);
        EXPECT_EQ(handle.HasMark(2), 0);
        EXPECT_EQ(handle.HasMark(0), 0);
        EXPECT_EQ(handle.HasMark(7), 0);
        {
            // The inner block ends the second handle while the first still lives, so the count
            // goes from 2 to 1 and the library must stay.
            CCutterHandle second(&cut);
            EXPECT_NE(GetCutterPluginVersion(), 0);
        }
        EXPECT_NE(GetCutterPluginVersion(), 0) << "one handle still holds the plug-in";
    }
    EXPECT_EQ(GetCutterPluginVersion(), 0) << "the last handle unloads it";
    CCutterHandle again(&cut);
    EXPECT_NE(again.GetContext(), 0) << "a new handle loads it again";
}

TEST_F(CutterTest, CutDeviceSendsTheNameAndReportsChanges) {
    CutterFolder folder("fixture_cutter");
    CCutDevice device(&cut);
    EXPECT_EQ(device.StartJob(), 1) << "no name, nothing sent";
    device.SetJobName("Sheet");
    EXPECT_EQ(device.StartJob(), 6) << "the name goes first";
    // Reading the flag clears it, which is why the next call answers 0.
    EXPECT_EQ(device.TakeChanged(), 1) << "a new cutter invalidates paths made for the last one";
    EXPECT_EQ(device.TakeChanged(), 0);
    device.SetExtractMode(0);
    EXPECT_EQ(device.TakeChanged(), 0) << "the same mode is no change";
    device.SetExtractMode(2);
    EXPECT_EQ(device.TakeChanged(), 1);
    EXPECT_EQ(device.TakeChanged(), 0);
    // This change comes from the plug-in's side, not from a setter of the device; TakeChanged has
    // to report both sources.
    cut.PutInt(SECTIONENTRY{"Changed", "0"}, 1);
    EXPECT_EQ(device.TakeChanged(), 1) << "the plug-in's own flag";
}

}  // namespace
