// The stand-in cutter writes HP-GL for a cutter job.
#include <gtest/gtest.h>

#include "output/cutter_plugin.h"
#include "platform/base/device_env.h"
#include "tests/output/output_env.h"

namespace {

// Takes one sheet through the cutter device, from settings to finished file. The settings go in
// before the device is made, the calls then run from OpenJob to CloseJob, and the file is compared
// once the device has been destroyed.
TEST(KniferHpgl, WritesASheetBetweenJobOpenAndClose) {
    OutputEnv o;
    CCutEnv cut(o.user.get(), "CutJob");
    const std::string port = o.home.dir().file("cut.plt");
    cut.PutString(SECTIONENTRY{"Port", ""}, port.c_str());
    cut.PutString(SECTIONENTRY{"MarginTop", ""}, "5.5");
    // 9 is binary 1001: bits 0 and 3 are set, so HasMark answers 1 for those corners and 0 for
    // corner 1.
    cut.PutInt(SECTIONENTRY{"MarkCorners", "0"}, 9);
    UnloadCutterPlugin();
    {
        CCutDevice device(&cut);
        ASSERT_NE(device.GetContext(), 0);
        EXPECT_EQ(device.GetMarginTop(), 389);  // trunc(5.5 x 1800 / 25.4)
        EXPECT_EQ(device.GetMarginLeft(), 708);
        EXPECT_EQ(device.HasMark(0), 1);
        EXPECT_EQ(device.HasMark(3), 1);
        EXPECT_EQ(device.HasMark(1), 0);
        EXPECT_EQ(device.GetMarkFile(), CString());
        ASSERT_EQ(device.OpenJob(), 1);
        device.SetJobName("Sheet 1");
        device.SetSheetSize(1000.0, 600.0);
        EXPECT_EQ(device.StartJob(), 1);
        device.StartPass();
        EXPECT_EQ(device.EndPass(), 1);
        device.EndJob();
        device.CloseJob();
    }
    // The character \x03 ends the HP-GL label, so the semicolon after it is no longer label text.
    EXPECT_EQ(ReadWholeFile(port), "IN;LBSheet 1\x03;SP1;\nPU0,0;\nPU0,0;SP0;\n");
    EXPECT_EQ(GetCutterPluginVersion(), 0) << "unloaded with its last handle";

    // Without a port the job does not open.
    cut.PutString(SECTIONENTRY{"Port", ""}, "");
    CCutDevice device(&cut);
    EXPECT_EQ(device.OpenJob(), 0);
    EXPECT_EQ(device.StartJob(), 0);
}

}  // namespace
