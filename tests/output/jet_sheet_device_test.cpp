/*
 * Builds a CJetSheetDevice on top of an error-free CJetDevice and checks what it passes on.
 * Settings go into OutputEnv first, the device is built from that environment, and the job wraps
 * the device. One test reads the settings back through the job; the other asks it for row writers.
 */
#include "output/jet_sheet_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/abst_img.h"
#include "output/image_row_writer.h"
#include "output/jet_device.h"
#include "tests/output/output_env.h"

namespace {

TEST(JetSheetDevice, GivesThePrintRecordTheDevicesSettings) {
    OutputEnv o;
    o.Put("DitherMethod", "Fix");
    o.Put("ColorLimit", 280);
    CJetDevice device(o.env.get());
    ASSERT_EQ(device.GetError(), 0);
    CJetSheetDevice job(device);

    EXPECT_EQ(job.GetPrintEnvironment(), CString("TestPrinter"));
    EXPECT_EQ(job.GetColorLimit(), 280);
    EXPECT_EQ(job.GetDitherMethod(), CString("Fix"));
    const CString settings = job.GetDitherSettings("Fix");
    // rfind with start 0 is a prefix test; the rest holds a record path in a temporary folder, so
    // it is not compared.
    EXPECT_EQ(std::string(settings.c_str()).rfind(FixturePath("fixture_dither") + ",rec=", 0), 0u) << settings.c_str();
    EXPECT_TRUE(job.GetDitherSettings("Missing").IsEmpty());

    // The block claims its own size in its first word.
    ASSERT_EQ(job.GetDriverSettingsSize(), 12u);
    // The 0xEE fill makes a word that was not written differ from the expected values.
    std::vector<std::uint8_t> block(12, 0xEE);
    job.GetDriverSettings(block.data());
    std::uint32_t words[3];
    std::memcpy(words, block.data(), sizeof words);
    EXPECT_EQ(words[0], 12u);
    EXPECT_EQ(words[1], 0xABCDu);
}

TEST(JetSheetDevice, WriterByColourModel) {
    OutputEnv o;
    CJetDevice device(o.env.get());
    ASSERT_EQ(device.GetError(), 0);
    CJetSheetDevice job(device);
    for (int model : {IMG_MODEL_RGB, IMG_MODEL_CMYK, IMG_MODEL_LAB, IMG_MODEL_NCOLOR, IMG_MODEL_BLACK, IMG_MODEL_CYAN,
                      IMG_MODEL_MAGENTA, IMG_MODEL_YELLOW}) {
        SCOPED_TRACE(model);
        std::unique_ptr<IRunRowWriter> writer = job.CreateWriter(model, 10, 100, 20);
        CImageRowWriter* rows = writer->GetImageRowWriter();
        ASSERT_NE(rows, nullptr);
        // Relies on the single ink models lying between black and yellow and the other models
        // outside; exactly one of the two casts must succeed.
        const bool single = model >= IMG_MODEL_BLACK && model <= IMG_MODEL_YELLOW;
        EXPECT_EQ(dynamic_cast<CSingleInkRowWriter*>(rows) != nullptr, single);
        EXPECT_EQ(dynamic_cast<CInkRowWriter*>(rows) != nullptr, !single);
    }
}

}  // namespace
