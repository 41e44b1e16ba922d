/*
 * Checks the in-memory layout of density curves and how a density document is saved and read back.
 * CDensities holds the curves as fixed-size records of 16-bit words, and CDensityDoc adds a
 * description and stores both in a tagged file. The tests fill the curves through GetDensities,
 * save, and read into a fresh document, so nothing can be left over from the first one. Failed
 * reads go into a document that already has content, which must survive them.
 */
#include "platform/density/density_doc.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/base/tag_file.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(Densities, InitializeGivesLinearRecords) {
    CDensities d;
    d.Initialize(3);
    ASSERT_EQ(d.GetCount(), 3);
    const std::uint16_t* second = d.GetCurve(1);
    EXPECT_EQ(second[0], 256);
    EXPECT_EQ(second[1], 1);
    EXPECT_EQ(second[CDensities::kFirstOutput + 0], 0);
    // The outputs run linearly from 0 to 4095 over 256 steps: 128 × 4095 / 255 = 2055.5, rounded
    // to 2056.
    EXPECT_EQ(second[CDensities::kFirstOutput + 128], 2056);
    EXPECT_EQ(second[CDensities::kFirstOutput + 255], 4095);
    EXPECT_EQ(d.GetCurve(2) - d.GetCurve(1), CDensities::kCurveWords) << "540 bytes from curve to curve";
    // Three curves have the indexes 0 to 2; an index equal to the count gives null.
    EXPECT_EQ(d.GetCurve(3), nullptr);
}

TEST(DensityDoc, SavesAndReadsBack) {
    TempDir dir;
    std::vector<std::uint16_t> outputs(2 * 256);
    for (int i = 0; i < 512; ++i) outputs[i] = static_cast<std::uint16_t>(i * 7);
    CDensityDoc doc;
    doc.SetDescription("Gloss 720");
    // The curves lie one after the other in outputs, so output 255 of curve 1 is element 256 + 255
    // = 511, whose value 511 × 7 = 3577 is checked after reading.
    doc.GetDensities().SetCurves(2, outputs.data());
    ASSERT_TRUE(doc.Save(dir.file("a.dens").c_str()));

    CDensityDoc read;
    ASSERT_TRUE(read.Open(dir.file("a.dens").c_str()));
    EXPECT_EQ(read.GetDescription(), CString("Gloss 720"));
    ASSERT_EQ(read.GetDensities().GetCount(), 2);
    EXPECT_EQ(read.GetDensities().GetCurve(1)[CDensities::kFirstOutput + 255], 511 * 7);
    CDensityDoc header;
    ASSERT_TRUE(header.LoadHeader(dir.file("a.dens").c_str()));
    EXPECT_EQ(header.GetDescription(), CString("Gloss 720"));
}

TEST(DensityDoc, RefusesDamagedFilesAndKeepsWhatItHad) {
    TempDir dir;
    CDensityDoc good;
    good.GetDensities().Initialize(4);
    ASSERT_TRUE(good.Save(dir.file("good.dens").c_str()));
    std::string bytes = ReadWholeFile(dir.file("good.dens"));

    // A curve chunk whose size does not match its count, a truncated file, no file.
    CTagFile file;
    ASSERT_TRUE(file.OpenForSave(dir.file("count.dens").c_str(), CDensityDoc::kFileType, CDensityDoc::kVersion));
    file.SaveCString("x");
    // The leading 5 announces five curves, but four bytes follow it. The tag carries the true
    // chunk size of 8, so the fault lies in the count alone.
    const std::uint8_t wrong[8] = {5, 0, 0, 0, 1, 2, 3, 4};
    file.Save(CTag(CDensityDoc::kCurvesTag, sizeof wrong), wrong);
    ASSERT_TRUE(file.Close());
    WriteWholeFile(dir.file("short.dens"), bytes.substr(0, bytes.size() - 100));

    for (const char* name : {"count.dens", "short.dens", "none.dens"}) {
        CDensityDoc doc;
        // One curve is a count that none of the files would give (good.dens was saved with four),
        // so finding it after the failed Open shows that the document was not touched.
        doc.GetDensities().Initialize(1);
        EXPECT_FALSE(doc.Open(dir.file(name).c_str())) << name;
        EXPECT_NE(doc.GetError(), 0) << name;
        EXPECT_EQ(doc.GetDensities().GetCount(), 1) << name;
    }
}

}  // namespace
