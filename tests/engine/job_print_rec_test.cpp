/*
 * Writes print records to job files and reads them back, both through CJobPrintRec itself and from
 * chunks put together byte by byte for older and damaged forms. A record is a chunk of five 32-bit
 * fields, with a driver block behind them when the device has one, followed by strings and file
 * identifications. The helpers build, scan and load such files, and the tests compare fields,
 * chunk sizes and error codes.
 */
#include "engine/job_device.h"
#include "engine/job_print_rec.h"
#include "platform/base/tag_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Saving and loading both name this type and version, so the helpers and tests use the same pair
// throughout.
constexpr uint32_t kJobType = 0x20424F4A;
constexpr uint32_t kJobVersion = 0x10005;

class BlockDevice : public IJobDevice {
public:
    ISheetCutter* GetSheetCutter() override { return nullptr; }
    void SetMarginLeft(int) override {}
    void SetMarginTop(int) override {}
    void SetMarginBottom(int) override {}
    int GetCutMode() override { return 0; }
    int CanMakeCopies() override { return 0; }
    void SetCopies(int) override {}
    int GetMirror() override { return 1; }
    int GetSharpen() override { return 1; }
    CString GetPrintEnvironment() override { return "Poster matt"; }
    int GetColorLimit() override { return 260; }
    CString GetDitherMethod() override { return "Diffusion"; }
    // Gives settings only for the method the device itself reports, so the settings checked after
    // the round trip show that the record asked with that name.
    CString GetDitherSettings(const CString& method) override { return method == "Diffusion" ? "dlib,3" : ""; }
    CString GetDensityFile() override { return density.c_str(); }
    CString GetPrinterProfile() override { return profile.c_str(); }
    uint32_t GetDriverSettingsSize() override { return blockSize; }
    void GetDriverSettings(uint8_t* block) override {
        // Filling starts behind the four bytes of the size field. Each byte holds its own index,
        // so a shifted or shortened block shows up in the comparison.
        for (uint32_t i = 4; i < blockSize; ++i)
            block[i] = uint8_t(i);
        block[0] = 0xFF;  // a driver that spoils the size field
    }
    uint32_t blockSize = 0;
    std::string density, profile;
};

// Reads only the chunk headers and ends at tag 0. The sizes cover the data of a chunk without its
// header; a file that cannot be opened gives an empty list.
std::vector<uint32_t> ChunkSizes(const std::string& path) {
    CTagFile file;
    std::vector<uint32_t> sizes;
    if (!file.OpenForLoad(path.c_str(), kJobType, kJobVersion))
        return sizes;
    for (CTag t = file.GetCurrentTag(); t.tag; t = file.NextTag())
        if (t.tag == TAG_JOBPRINTREC || t.tag == TAG_JOBPRINTREC_OLD)
            sizes.push_back(t.size);
    return sizes;
}

// A file holding one record chunk of these bytes, followed by the four strings and file identifications
// and, when given, the method's name.
std::string WriteRecord(const TempDir& dir, uint32_t tag, const std::vector<uint8_t>& chunk, const char* method) {
    const std::string path = dir.file("rec.qvj");
    CTagFile file;
    EXPECT_TRUE(file.OpenForSave(path.c_str(), kJobType, kJobVersion));
    file.Save(CTag(tag, uint32_t(chunk.size())), chunk.data());
    file.SaveCString("Env");
    file.SaveCString("dlib,1");
    file.SaveFileIdentification("/nowhere/density.dns");
    file.SaveFileIdentification("/nowhere/printer.icc");
    if (method)
        file.SaveCString(method);
    EXPECT_TRUE(file.Close());
    return path;
}

// Puts the lowest byte first whatever the machine's own order is. For example, 300 becomes 2C 01
// 00 00, and -1, converted to unsigned first, becomes four bytes of FF.
std::vector<uint8_t> Fields(std::vector<int32_t> values) {
    std::vector<uint8_t> out(values.size() * 4);
    for (size_t i = 0; i < values.size(); ++i)
        for (int b = 0; b < 4; ++b)
            out[4 * i + b] = uint8_t(uint32_t(values[i]) >> (8 * b));
    return out;
}

// The result is -1 when the file cannot be opened, which keeps that apart from the 0 of a failed
// load; the error is then left unset.
int LoadFrom(const std::string& path, CJobPrintRec* rec, int* error) {
    CTagFile file;
    if (!file.OpenForLoad(path.c_str(), kJobType, kJobVersion))
        return -1;
    file.NoNextTag();
    const int ok = rec->Load(file);
    *error = file.Error();
    return ok;
}

TEST(JobPrintRec, RoundTripWithAndWithoutDriverBlock) {
    TempDir dir;
    for (uint32_t blockSize : {0u, 100u}) {
        BlockDevice device;
        device.blockSize = blockSize;
        device.density = dir.file("d.dns");
        device.profile = dir.file("p.icc");
        CJobPrintRec rec(&device, 3);
        ASSERT_EQ(rec.GetDriverSettingsSize(), blockSize);
        const std::string path = dir.file("job" + std::to_string(blockSize));
        {
            CTagFile file;
            ASSERT_TRUE(file.OpenForSave(path.c_str(), kJobType, kJobVersion));
            ASSERT_TRUE(rec.Save(file));
            ASSERT_TRUE(file.Close());
        }
        // Five fields of 4 bytes make 20, and the block adds its 0 or 100 bytes to the same chunk.
        EXPECT_EQ(ChunkSizes(path), std::vector<uint32_t>{20 + blockSize});

        CJobPrintRec loaded;
        int error = 0;
        ASSERT_EQ(LoadFrom(path, &loaded, &error), 1) << error;
        EXPECT_EQ(loaded.copies, 3);
        EXPECT_EQ(loaded.mirror, 1);
        EXPECT_EQ(loaded.sharpen, 1);
        // A record made from a device names its dither method, so the index that older records use
        // stays at -1.
        EXPECT_EQ(loaded.ditherIndex, -1);
        EXPECT_EQ(loaded.colourLimit, 260);
        EXPECT_EQ(loaded.printEnvironment, "Poster matt");
        EXPECT_EQ(loaded.ditherSettings, "dlib,3");
        EXPECT_EQ(loaded.GetDitherMethod(), "Diffusion");
        EXPECT_EQ(loaded.densityFile, device.density.c_str());
        EXPECT_EQ(loaded.printerProfile, device.profile.c_str());
        // The device is not part of the file, so a loaded record has none.
        EXPECT_EQ(loaded.GetDevice(), nullptr);
        ASSERT_EQ(loaded.GetDriverSettingsSize(), blockSize);
        // Without a block there is nothing to compare and no byte to look at.
        if (blockSize) {
            EXPECT_EQ(std::memcmp(loaded.GetDriverSettings(), rec.GetDriverSettings(), blockSize), 0);
            // The size field holds the block's size, not what the driver left there.
            EXPECT_EQ(loaded.GetDriverSettings()[0], 100);
            EXPECT_EQ(loaded.GetDriverSettings()[99], 99);
        }
    }
}

TEST(JobPrintRec, OlderRecordHasNoMethodName) {
    TempDir dir;
    // The fourth value is the dither index. No name is written after the file identifications, so
    // the method must come out empty and not be taken from something else.
    const std::string path = WriteRecord(dir, TAG_JOBPRINTREC_OLD, Fields({2, 0, 1, 4, 300}), nullptr);
    CJobPrintRec rec;
    int error = 0;
    ASSERT_EQ(LoadFrom(path, &rec, &error), 1);
    EXPECT_EQ(rec.copies, 2);
    EXPECT_EQ(rec.ditherIndex, 4);
    EXPECT_EQ(rec.colourLimit, 300);
    EXPECT_EQ(rec.ditherSettings, "dlib,1");
    EXPECT_EQ(rec.GetDitherMethod(), "");
    // The path is kept even though no such file exists.
    EXPECT_EQ(rec.printerProfile, "/nowhere/printer.icc");
}

TEST(JobPrintRec, DamagedChunksFail) {
    TempDir dir;
    struct Case {
        const char* what;
        std::vector<uint8_t> chunk;
        int error;
    };
    // After the 20 bytes of fields comes a block size of 1000, but only 8 bytes are left in the
    // chunk, counting the size itself.
    std::vector<uint8_t> beyond = Fields({1, 0, 0, -1, 0, 1000, 0});
    // A block includes its own 4-byte size field, so a size of 2 cannot be right.
    std::vector<uint8_t> tooSmall = Fields({1, 0, 0, -1, 0, 2});
    const Case cases[] = {
        {"short fields", Fields({1, 0, 0, -1}), TAGFILE_ERR_FORMAT},
        {"block beyond its chunk", beyond, TAGFILE_ERR_DAMAGED},
        {"block smaller than its size field", tooSmall, TAGFILE_ERR_DAMAGED},
    };
    for (const Case& c : cases) {
        const std::string path = WriteRecord(dir, TAG_JOBPRINTREC, c.chunk, "Diffusion");
        CJobPrintRec rec;
        int error = 0;
        EXPECT_EQ(LoadFrom(path, &rec, &error), 0) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        // A failed load must not leave a block size behind, since callers would go on to read that
        // many bytes.
        EXPECT_EQ(rec.GetDriverSettingsSize(), 0u) << c.what;
    }
    // Another chunk is left for its reader.
    const std::string path = dir.file("other.qvj");
    {
        CTagFile file;
        ASSERT_TRUE(file.OpenForSave(path.c_str(), kJobType, kJobVersion));
        file.SaveCString("not a record");
        ASSERT_TRUE(file.Close());
    }
    CJobPrintRec rec;
    int error = 0;
    // A chunk of another kind gives 0 but sets no error. A caller can therefore tell that there is
    // no record here from a record that is damaged.
    EXPECT_EQ(LoadFrom(path, &rec, &error), 0);
    EXPECT_EQ(error, 0);
}

}  // namespace
