/*
 * Tests which ICC files the printer, RGB and image profile classes accept, and what state they
 * hold after success or failure. The printer tests write small header-only profiles and compare
 * error codes, ink limits and spare channels. The image profile tests use the global application
 * settings, which their fixture points at a temporary environment and detaches again before that
 * environment goes. They follow a profile from the choice of a colour model through loading and
 * copying to the path stored in its binary block.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "colormgmt/app_settings.h"
#include "colormgmt/image_profile.h"
#include "colormgmt/printer_profile.h"
#include "colormgmt/rgb_profile.h"
#include "platform/base/temp_file_mgr.h"
#include "platform/image/color_adapt.h"
#include "tests/colormgmt/color_settings_env.h"

namespace {

struct PrinterCase {
    const char* what;
    cmsProfileClassSignature deviceClass;
    cmsColorSpaceSignature space;
    int inks;
    int canUse7;
    BOOL ok;
    int error;
    // Inks left over once the profile's channels are served: six inks leave 2 with CMYK and 1 with
    // 5CLR.
    int extra;  // on success
};

TEST(PrinterProfile, AcceptsPrinterProfilesTheDeviceCanPrint) {
    ScopedConfigHome home;
    // The loop below writes to IniFile, so the settings files are opened first, inside the scoped
    // home.
    ASSERT_TRUE(OpenSettingsFiles());
    // The signature a refused profile must still report, whatever colour space its file has.
    const DWORD kCmyk = SIG_CMYK;
    // In these rows 902 answers a class other than output, 903 a colour space that the inks cannot
    // serve or that is RGB, and 906 seven colours while they are switched off.
    const PrinterCase cases[] = {
        {"CMYK on six inks", cmsSigOutputClass, cmsSigCmykData, 6, 0, TRUE, 0, 2},
        {"CMYK on four inks", cmsSigOutputClass, cmsSigCmykData, 4, 0, TRUE, 0, 0},
        {"CMYK on three inks", cmsSigOutputClass, cmsSigCmykData, 3, 0, FALSE, 903, 0},
        {"5CLR on six inks", cmsSigOutputClass, cmsSig5colorData, 6, 0, TRUE, 0, 1},
        {"6CLR on six inks", cmsSigOutputClass, cmsSig6colorData, 6, 0, TRUE, 0, 0},
        {"6CLR on four inks", cmsSigOutputClass, cmsSig6colorData, 4, 0, FALSE, 903, 0},
        {"7CLR while seven colours are off", cmsSigOutputClass, cmsSig7colorData, 7, 0, FALSE, 906, 0},
        {"7CLR while seven colours are on", cmsSigOutputClass, cmsSig7colorData, 7, 1, TRUE, 0, 0},
        {"RGB printer profile", cmsSigOutputClass, cmsSigRgbData, 4, 0, FALSE, 903, 0},
        {"monitor profile", cmsSigDisplayClass, cmsSigRgbData, 4, 0, FALSE, 902, 0},
        {"CMYK input profile", cmsSigInputClass, cmsSigCmykData, 4, 0, FALSE, 902, 0},
    };
    for (const PrinterCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = home.dir().file("p.icc");
        // The number after the bar in the description is the ink limit expected below. The same
        // file is overwritten for each row.
        WriteHeaderProfileFile(path, c.deviceClass, c.space, "Satin|310");
        // Set before the profile is made and loaded; the two 7CLR rows differ only in this value
        // and in their result.
        IniFile.PutInt(IniCpCanUse7colorData, c.canUse7);
        // A new object per row keeps the error or signature of one row from reaching the next.
        CPrinterProfile profile(c.inks);
        EXPECT_EQ(profile.LoadIccFile(path.c_str()), c.ok);
        EXPECT_EQ(profile.GetError(), c.error);
        // A file that was read keeps its path; the signature changes only on success.
        EXPECT_EQ(profile.GetPath(), path.c_str());
        EXPECT_EQ(profile.GetSignature(), c.ok ? DWORD(c.space) : kCmyk);
        if (c.ok) {
            EXPECT_EQ(profile.GetExtraChannels(), c.extra);
        }
        // The ink limit is read in every case.
        EXPECT_EQ(profile.GetMediaInkLimit(), 310);
    }
}

TEST(PrinterProfile, MissingFileKeepsTheLoaderErrorAndClearEmpties) {
    ScopedConfigHome home;
    std::string path = home.dir().file("gloss.icc");
    WriteHeaderProfileFile(path, cmsSigOutputClass, cmsSigCmykData, "Photo Gloss|280");
    CPrinterProfile profile(4);
    ASSERT_TRUE(profile.LoadIccFile(path.c_str()));
    EXPECT_EQ(profile.GetMediaInkLimit(), 280);

    // The object still holds the Photo Gloss profile here, so the failed load must also drop its
    // limit from 280 to 0.
    EXPECT_FALSE(profile.LoadIccFile(home.dir().file("missing.icc").c_str()));
    EXPECT_EQ(profile.GetError(), ICC_ERROR_LOAD);
    EXPECT_EQ(profile.GetMediaInkLimit(), 0);

    // Loads again so that ClearProfile has a path and a limit to remove.
    ASSERT_TRUE(profile.LoadIccFile(path.c_str()));
    profile.ClearProfile();
    EXPECT_TRUE(profile.GetPath().IsEmpty());
    EXPECT_EQ(profile.GetMediaInkLimit(), 0);
    EXPECT_EQ(profile.GetExtraChannels(), 0);
}

TEST(RgbProfile, TakesOnlyRgbProfiles) {
    TempDir dir;
    std::string rgb = dir.file("rgb.icc"), cmyk = dir.file("cmyk.icc");
    WriteSrgbProfileFile(rgb);
    WriteHeaderProfileFile(cmyk, cmsSigOutputClass, cmsSigCmykData, "CMYK");
    CRgbProfile profile;
    EXPECT_TRUE(profile.LoadIccFile(rgb.c_str()));
    EXPECT_EQ(profile.GetError(), 0);
    // The same object has just loaded an RGB file without error, so the refusal must replace that
    // earlier result.
    EXPECT_FALSE(profile.LoadIccFile(cmyk.c_str()));
    EXPECT_EQ(profile.GetError(), PROFILE_ERROR_COLOR_SPACE);
}

class ImageProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The environment comes first because the global settings take a raw pointer to its user
        // settings.
        env = std::make_unique<ColorSettingsEnv>();
        CAppSettings& settings = GetAppSettings();
        settings.SetUserSettings(env->user.get());
        settings.LoadSettings();
    }
    void TearDown() override {
        // Detach before the reset; otherwise the global settings would keep a pointer to a
        // destroyed object after the test.
        GetAppSettings().SetUserSettings(nullptr);
        env.reset();
    }
    std::unique_ptr<ColorSettingsEnv> env;
};

TEST_F(ImageProfileTest, NewProfileHasTheDefaultBlock) {
    CImageProfile profile;
    const auto& block = profile.GetBlock();
    // The length of 4 limits the comparison to the tag, which needs no terminating zero in the
    // block.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data()), 4), "COSP");
    // Pairs of byte offset and expected word. They cover bytes 4 to 71 without a gap, and a
    // mismatch prints its offset.
    const std::pair<size_t, DWORD> words[] = {
        {4, 1024},   {8, 328},    {12, 0},      {16, 4},      {20, 35044},  {24, 19133},
        {28, 1652},  {32, 19661}, {36, 42796},  {40, 7711},   {44, 8454},   {48, 3606},
        {52, 44643}, {56, 144179}, {60, 144179}, {64, 144179}, {68, 0},
    };
    for (auto [offset, value] : words) EXPECT_EQ(profile.GetBlockWord(offset), value) << offset;
    EXPECT_EQ(profile.GetSignature(), ICC_NO_SIGNATURE);
    EXPECT_TRUE(profile.IsPathChanged());
    EXPECT_FALSE(profile.GetUseEmbedded());
    EXPECT_FALSE(profile.GetColorAdapt().IsActive());
}

TEST_F(ImageProfileTest, ColourModelsTakeTheInputProfilesOfTheSettings) {
    // Opposite values for the two models, so a model that read the other's setting would fail.
    env->user->PutInt(IniCpUseEmbeddedRgb, 0);
    env->user->PutInt(IniCpUseEmbeddedCmyk, 1);
    CImageProfile profile;
    profile.SetRgb(4);
    // The argument counts the colour channels and the extra ones together: 4 for RGB leaves 1, as
    // does 5 for CMYK below.
    EXPECT_EQ(profile.GetExtraChannels(), 1);
    EXPECT_EQ(profile.GetSignature(), SIG_RGB);
    EXPECT_EQ(profile.GetPath(), env->Profile(PROFILE_FOLDER_INPUT_RGB, "srgb.icc").c_str());
    EXPECT_FALSE(profile.GetUseEmbedded());

    profile.SetCmyk(5);
    EXPECT_EQ(profile.GetExtraChannels(), 1);
    EXPECT_EQ(profile.GetSignature(), SIG_CMYK);
    // This word is 0 in a new profile, so the choice of model must reach the block as well as the
    // signature.
    EXPECT_EQ(profile.GetBlockWord(12), 2u);
    EXPECT_EQ(profile.GetPath(), env->Profile(PROFILE_FOLDER_INPUT_CMYK, "coated.icc").c_str());
    EXPECT_TRUE(profile.GetUseEmbedded());

    // Makes sure the flag is on, so that FALSE after SetLab shows that SetLab clears it.
    profile.SetUseEmbedded(TRUE);
    profile.SetLab(3);
    EXPECT_EQ(profile.GetSignature(), SIG_LAB);
    EXPECT_TRUE(profile.GetPath().IsEmpty());
    EXPECT_FALSE(profile.GetUseEmbedded());

    profile.SetMultiChannel(6);
    EXPECT_EQ(profile.GetSignature(), SIG_XCLR);
    EXPECT_EQ(profile.GetChannels(), 6);

    // Without a named input profile no folder is taken for a profile.
    GetAppSettings().SetInputRgbProfile("");
    GetAppSettings().SetInputCmykProfile("");
    profile.SetRgb(3);
    EXPECT_TRUE(profile.GetPath().IsEmpty());
    profile.SetCmyk(4);
    EXPECT_TRUE(profile.GetPath().IsEmpty());
}

TEST_F(ImageProfileTest, LoadChecksTheColourSpace) {
    std::string rgb = env->Profile(PROFILE_FOLDER_INPUT_RGB, "srgb.icc");
    CImageProfile profile;
    // SetCmyk already fills in the input profile of the settings, so the empty path below shows
    // that a refused load removes it rather than falling back to it.
    profile.SetCmyk(4);
    EXPECT_FALSE(profile.LoadIccFile(rgb.c_str()));
    EXPECT_EQ(profile.GetError(), PROFILE_ERROR_COLOR_SPACE);
    EXPECT_TRUE(profile.GetPath().IsEmpty());

    profile.SetRgb(3);
    EXPECT_TRUE(profile.LoadIccFile(rgb.c_str()));
    EXPECT_EQ(profile.GetPath(), rgb.c_str());
    EXPECT_FALSE(profile.GetUseEmbedded());

    // The object holds a valid RGB profile at this point; a missing file must not leave that old
    // path behind.
    EXPECT_FALSE(profile.LoadIccFile(env->home.dir().file("missing.icc").c_str()));
    EXPECT_EQ(profile.GetError(), ICC_ERROR_LOAD);
    EXPECT_TRUE(profile.GetPath().IsEmpty());
}

TEST_F(ImageProfileTest, ExtractedProfileIsUsedAsEmbeddedAndSharedByCopies) {
    CString extracted = CTempFileMgr::Instance().GenFileNameAndAlloc("emb");
    ASSERT_FALSE(extracted.IsEmpty());
    WriteSrgbProfileFile(extracted.str());

    auto original = std::make_unique<CImageProfile>();
    original->SetRgb(3);
    // Must come before the load: loading the file registered here turns the embedded flag on,
    // while an ordinary file in the test above leaves it off.
    original->SetTempFile(extracted);
    ASSERT_TRUE(original->LoadIccFile(extracted));
    EXPECT_TRUE(original->GetUseEmbedded());
    // Raises the count of the original so that 0 in the copy proves the count is not copied.
    original->AddRef();

    CImageProfile copy(*original);
    EXPECT_EQ(copy.GetRefCount(), 0);
    EXPECT_EQ(copy.GetPath(), extracted);
    EXPECT_EQ(copy.GetTempFile(), extracted);

    CImageProfile assigned;
    std::string other = env->home.dir().file("other.tmp");
    // The file has to exist first, or the check that the assignment removed it would pass without
    // any removal.
    WriteWholeFile(other, "x");
    assigned.SetTempFile(other.c_str());
    assigned = *original;
    EXPECT_FALSE(std::filesystem::exists(other));  // its own file went with the assignment
    EXPECT_EQ(assigned.GetTempFile(), extracted);

    // The copies keep a working profile after the original is gone; the last one removes the file.
    original.reset();
    // Loads the extracted path without calling SetTempFile, so it does not keep the file: the file
    // goes at the end while this object is still alive.
    CImageProfile reloaded;
    reloaded.SetRgb(3);
    EXPECT_TRUE(reloaded.LoadIccFile(copy.GetPath()));
    // Three profiles shared the file: the original is gone, this assignment drops the second, and
    // the copy still holds it. Replacing the copy then removes the file.
    assigned = CImageProfile();
    EXPECT_TRUE(std::filesystem::exists(extracted.str()));
    copy = CImageProfile();
    EXPECT_FALSE(std::filesystem::exists(extracted.str()));
}

TEST_F(ImageProfileTest, CopiesHoldTheirOwnAdaptation) {
    CImageProfile profile;
    CColorAdapt active;
    active.SetActive(TRUE);
    profile.SetColorAdapt(active);
    CImageProfile copy(profile);
    EXPECT_TRUE(copy.GetColorAdapt().IsActive());
    // Switching the original back to an inactive adaptation must not reach the copy made before.
    profile.SetColorAdapt(CColorAdapt());
    EXPECT_FALSE(profile.GetColorAdapt().IsActive());
    EXPECT_TRUE(copy.GetColorAdapt().IsActive());
}

TEST_F(ImageProfileTest, BlockPathFollowsThePathWhenChanged) {
    CImageProfile profile;
    profile.SetRgb(3);
    profile.SyncBlockPath();
    CString path = profile.GetPath();
    EXPECT_EQ(profile.GetBlockPath(), path);
    // Reads the field as a C string, so the path in the block must also end with a zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(profile.GetBlock().data() + CImageProfile::kBlockPathOffset)),
              path.str());
    EXPECT_FALSE(profile.IsPathChanged());

    // A path longer than the field is kept whole for the link, never cut to another name.
    std::string longPath = "/" + std::string(300, 'p') + ".icc";
    // SetLab empties the path taken from the RGB settings, so the long path starts from a clean
    // state.
    profile.SetLab(3);
    profile.SetPath(longPath.c_str());
    profile.SyncBlockPath();
    EXPECT_EQ(profile.GetBlockPath(), longPath.c_str());
    // The path has 305 characters and does not fit, so the field starts with a zero and reads as
    // empty, while GetBlockPath still returns the whole path.
    EXPECT_EQ(profile.GetBlock()[CImageProfile::kBlockPathOffset], 0);
}

}  // namespace
