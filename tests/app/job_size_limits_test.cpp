// The job size limits of a device and the settings, and the resolution ratio they are converted with.
#include "app/job_size_limits.h"
#include "colormgmt/unit_table.h"

#include <gtest/gtest.h>

namespace {

// 1800 internal units are an inch: at 100 dpi 18 internal units make one pixel.
CUnitTable Units(double dpi, double ratio) {
    CUnitTable units;
    units.SetResolution(dpi);
    units.SetRatio(ratio);
    return units;
}

}  // namespace

TEST(JobSizeLimits, SettingsAgainstTheDevice) {
    struct Case {
        const char* what;
        int maxWidth, maxLength;
        int64_t jobWidth, jobHeight;
        CSize expected;
    } cases[] = {
        {"automatic", 1000, 5000, -1, -1, CSize(1000, 5000)},
        {"within the device", 1000, 5000, 18 * 600, 18 * 2000, CSize(600, 2000)},
        {"width 0 is the full width", 1000, 5000, 0, -1, CSize(1000, 5000)},
        {"wider than the device", 1000, 5000, 18 * 1001, -1, CSize(1000, 5000)},
        {"other negative widths", 1000, 5000, -18 * 5, -1, CSize(1000, 5000)},
        {"longer than the device", 1000, 5000, -1, 18 * 5001, CSize(1000, 5000)},
        {"negative length", 1000, 5000, -1, -18 * 2, CSize(1000, 5000)},
        {"length 0 stays", 1000, 5000, -1, 0, CSize(1000, 0)},
        {"no length limit keeps any length", 1000, 0, -1, 18 * 90000, CSize(1000, 90000)},
        {"no length limit, automatic", 1000, 0, -1, -1, CSize(1000, 0)},
        {"a device width of 0 counts as 100", 0, 5000, -1, -1, CSize(100, 5000)},
    };
    const CUnitTable units = Units(100.0, 1.0);
    for (const Case& c : cases) {
        CJobSizeInput input;
        input.maxWidth = c.maxWidth;
        input.maxLength = c.maxLength;
        input.jobWidth = c.jobWidth;
        input.jobHeight = c.jobHeight;
        EXPECT_EQ(ComputeJobSizeLimits(input, units), c.expected) << c.what;
    }
}

TEST(JobSizeLimits, CutterMarginsAndMarksComeOff) {
    CJobSizeInput input;
    input.maxWidth = 1000;
    input.maxLength = 5000;
    input.hasCutter = true;
    input.marginLeft = 18 * 10;
    input.marginRight = 18 * 20;
    input.marginTop = 18 * 30;
    input.marginBottom = 18 * 40;
    input.markLength = 18 * 100;
    // Lengths convert with the ratio: at 0.5 every vertical length is half as many pixels.
    EXPECT_EQ(ComputeJobSizeLimits(input, Units(100.0, 1.0)), CSize(970, 4830));
    EXPECT_EQ(ComputeJobSizeLimits(input, Units(100.0, 0.5)), CSize(970, 4915));

    // Nothing comes off what it does not fit in, and an unlimited length stays unlimited.
    input.maxWidth = 25;
    input.maxLength = 0;
    EXPECT_EQ(ComputeJobSizeLimits(input, Units(100.0, 1.0)), CSize(25, 0));
    input.maxLength = 100;
    EXPECT_EQ(ComputeJobSizeLimits(input, Units(100.0, 1.0)), CSize(25, 100));
}

TEST(JobSizeLimits, ResolutionRatioIsVerticalOverHorizontal) {
    struct Case {
        double horizontal, vertical, ratio;
    } cases[] = {
        {720, 360, 0.5}, {360, 720, 2.0}, {600, 600, 1.0}, {0, 360, 1.0}, {720, 0, 1.0}, {-1, 360, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ResolutionRatio(c.horizontal, c.vertical), c.ratio) << c.horizontal << "x" << c.vertical;
}
