/*
 * Takes the profile documents through their life: create, fill, generate, write, save, reopen. A
 * document keeps its parts in numbered slots and its progress in state flags, and Generate works
 * only once the flags and data it needs are there. Old and damaged files are made by saving a good
 * document and changing bytes, so these tests depend on the archive layout. The last test covers
 * the data documents that sit in the slots.
 */
#include "profiler/engine/prof_docs.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/res_chain.h"
#include "platform/color/icc_profile.h"
#include "profiler/engine/col_arr.h"
#include "profiler/engine/col_arr_grid.h"
#include "profiler/engine/data_docs.h"
#include "profiler/engine/icc_profile_gen.h"
#include "profiler/engine/log_color_space.h"
#include "profiler/engine/prof_user_parms.h"
#include "tests/profiler/engine/engine_fixture.h"
#include "tests/profiler/engine/synthetic_printer.h"
#include "tests/support/temp_dir.h"

namespace {

// A file that cannot be opened gives an empty vector, not an error.
std::vector<BYTE> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole file, so a shorter content leaves no old bytes at the end.
void PutFile(const std::string& path, const std::vector<BYTE>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Returns bytes.size() when the text is absent, so the result must be checked before it is used as
// an index.
size_t Find(const std::vector<BYTE>& bytes, const std::string& text) {
    return size_t(std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) - bytes.begin());
}

// A printer document with a measured four-ink chart, named and pointed at the folders.
void MakePrinterDoc(COutputProfDoc& doc, const TempDir& dir, int channels = 4) {
    // Creates the slots, so it has to come before anything that reaches into them. A failed
    // assertion here leaves only the helper, and the calling test runs on.
    ASSERT_TRUE(doc.OnNewDocument());
    doc.SetClutSizes(5, 9, 9, 9, 9, 9);
    auto grid = std::make_unique<CColArrGrid>();
    ASSERT_TRUE(CSyntheticPrinter::MeasureChart(*grid, channels, 5));
    // The cast relies on slot 1 of a printer document being the grid document. The grid's
    // ownership passes to it.
    static_cast<CXyzColorGridDoc*>(doc.GetSlot(1))->SetData(std::move(grid));
    // The document does not look into the slot by itself here; it is told that the grid is
    // measured.
    doc.SetGridMeasured();
    ASSERT_TRUE(doc.SetProfileName("Matt"));
    doc.SetMediaRecord("Matt 180");
    doc.m_iccFolder = dir.path().string().c_str();
    doc.m_crdFolder = dir.path().string().c_str();
}

TEST(ProfDocs, NewDocumentsFillTheirSlots) {
    CScannerProfDoc scanner;
    ASSERT_TRUE(scanner.OnNewDocument());
    for (size_t s : {0u, 1u, 2u, 5u}) EXPECT_NE(scanner.GetSlot(s), nullptr) << s;
    // Asking for an empty slot, or for one as high as 9, gives null.
    for (size_t s : {3u, 4u, 9u}) EXPECT_EQ(scanner.GetSlot(s), nullptr) << s;
    scanner.SetClutSizes(9, 33, 17, 33, 17, 9);
    unsigned sizes[6];
    scanner.GetClutSizes(&sizes[0], &sizes[1], &sizes[2], &sizes[3], &sizes[4], &sizes[5]);
    EXPECT_EQ(std::vector<unsigned>(sizes, sizes + 6), (std::vector<unsigned>{9, 33, 17, 33, 17, 9}));
    EXPECT_EQ(scanner.GetSize(CDescDoc::kGamut), 33u);
    EXPECT_EQ(scanner.GetSize(CDescDoc::kPreview), 17u);
    EXPECT_EQ(scanner.GetSize(CDescDoc::kMonitor), 9u);
    // Set to 40 first so that the return to the default of 100 after DeleteContents can be seen.
    scanner.SetBlackPercent(40);
    scanner.DeleteContents();
    scanner.GetClutSizes(&sizes[0], &sizes[1], &sizes[2], &sizes[3], &sizes[4], &sizes[5]);
    EXPECT_EQ(sizes[1], 0u);
    EXPECT_EQ(scanner.GetBlackPercent(), 100);
    // The name becomes part of file names in the output folder, so empty names, dot names and
    // either kind of slash are refused.
    for (const char* bad : {"", ".", "..", "../evil", "a/b", "a\\b"}) EXPECT_FALSE(scanner.SetProfileName(bad)) << bad;
}

TEST(ProfDocs, PrinterDocumentGeneratesWritesAndReopens) {
    TempDir dir;
    COutputProfDoc doc;
    MakePrinterDoc(doc, dir);
    ASSERT_TRUE(doc.Generate());
    // Without the dictionary's texts the profile is still written, and the result tells.
    EXPECT_FALSE(doc.WriteIcc());
    EXPECT_TRUE(std::filesystem::exists(dir.file("Matt.icm")));
    CString error;
    // The resource chain is shared by the whole process. It is filled for this one write and
    // cleared at once, so later tests start without the texts.
    ASSERT_TRUE(AfxGetResourceChain().AddFile(CALDERINE_HUEL7_BUNDLE, &error));
    EXPECT_TRUE(doc.WriteIcc());
    AfxGetResourceChain().Clear();
    // The PostScript dictionary takes its name from the profile name, as the ICC file does.
    EXPECT_TRUE(std::filesystem::exists(dir.file("Matt.ps")));
    cmsHPROFILE written = cmsOpenProfileFromFile(dir.file("Matt.icm").c_str(), "r");
    ASSERT_NE(written, nullptr);
    cmsCloseProfile(written);

    const std::string path = dir.file("printer.PrtProf");
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    COutputProfDoc again;
    ASSERT_TRUE(again.OnOpenDocument(path.c_str()));
    EXPECT_EQ(again.GetState().generated, 1u);
    EXPECT_EQ(std::string(again.m_mediaRecord), "Matt 180");
    // Taken from the reopened document, so it also serves as the reference for the unchanged run
    // below.
    const std::vector<BYTE> before = StoreBytes(*again.GetProfile());
    // Without changes generation only refreshes the texts.
    ASSERT_TRUE(again.Generate());
    EXPECT_EQ(StoreBytes(*again.GetProfile()), before);
    // Marks the data as changed, which forces a full run. Only the size is compared then, not the
    // content.
    again.SetChanged();
    ASSERT_TRUE(again.Generate());
    EXPECT_EQ(StoreBytes(*again.GetProfile()).size(), before.size());
}

TEST(ProfDocs, PrinterWithoutMeasurementsMakesNoProfile) {
    COutputProfDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_FALSE(doc.Generate());
    // A refused run must leave the profile object in place but without tags.
    EXPECT_EQ(doc.GetProfile()->GetBlockCount(), 0);
}

TEST(ProfDocs, VersionOnePrinterDocumentLoads) {
    TempDir dir;
    COutputProfDoc doc;
    MakePrinterDoc(doc, dir);
    // An empty name at the end of the archive takes a single byte, the one removed below. It
    // therefore has to be cleared before saving.
    doc.m_mediaRecord = "";
    // Slot 4 holds the user parameters. It is saved empty so that the loader has to create a
    // default object for it, which the last lines check.
    doc.SetSlot(4, nullptr);
    const std::string path = dir.file("old.PrtProf");
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    std::vector<BYTE> bytes = FileBytes(path);
    // The file starts with the version number. This guards the patch below against a later change
    // of version or layout.
    ASSERT_EQ(bytes[0], 2);
    bytes[0] = 1;
    bytes.pop_back();  // the empty media record name that version 1 does not have
    PutFile(path, bytes);
    COutputProfDoc old;
    ASSERT_TRUE(old.OnOpenDocument(path.c_str()));
    EXPECT_EQ(old.GetLoadedVersion(), 1u);
    ASSERT_NE(old.GetSlot(4), nullptr);
    EXPECT_TRUE(old.GetSlot(4)->IsKindOf(RUNTIME_CLASS(CProfUserParms)));
}

TEST(ProfDocs, HostileDocumentsAreRefused) {
    TempDir dir;
    const std::string path = dir.file("hostile.PrtProf");
    {
        COutputProfDoc doc;
        MakePrinterDoc(doc, dir);
        // Seven letters, as many as "../evil", so the name can be overwritten in place without
        // touching its length in the file.
        ASSERT_TRUE(doc.SetProfileName("xxxxxxx"));
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    }
    const std::vector<BYTE> good = FileBytes(path);
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    };
    std::vector<Case> cases;
    {
        std::vector<BYTE> b = good;
        const size_t at = Find(b, "xxxxxxx");
        // Without this check a name that is not found would put the copy past the end of the
        // vector.
        ASSERT_LT(at, b.size());
        std::copy_n("../evil", 7, b.begin() + long(at));
        cases.push_back({"name leaving the folder", b});
    }
    {
        std::vector<BYTE> b = good;
        // "CSlotArray" has 10 letters, so this is the byte after the class name. The count there
        // is stored low byte first, and the two bytes make it 200.
        const size_t at = Find(b, "CSlotArray") + 10;
        b[at] = 200;  // slot count
        b[at + 1] = 0;
        cases.push_back({"slot count", b});
    }
    {
        std::vector<BYTE> b = good;
        // The current version is 2, so 3 must be refused and not read as if it were known.
        b[0] = 3;
        cases.push_back({"future version", b});
    }
    cases.push_back({"cut short", std::vector<BYTE>(good.begin(), good.begin() + long(good.size() / 2))});
    {
        COutputProfDoc doc;
        MakePrinterDoc(doc, dir);
        // Saving does not check the class in a slot, so the mismatch gets into the file and
        // opening has to find it.
        doc.SetSlot(1, std::make_unique<CColArr>(2));
        const std::string wrong = dir.file("wrong.PrtProf");
        ASSERT_TRUE(doc.OnSaveDocument(wrong.c_str()));
        cases.push_back({"wrong slot class", FileBytes(wrong)});
    }
    {
        // This file is sound in itself; only its set of slots belongs to another kind of document.
        CMonitorProfDoc monitor;
        ASSERT_TRUE(monitor.OnNewDocument());
        const std::string other = dir.file("monitor.MonProf");
        ASSERT_TRUE(monitor.OnSaveDocument(other.c_str()));
        cases.push_back({"another kind's slots", FileBytes(other)});
    }
    for (const Case& c : cases) {
        PutFile(path, c.bytes);
        // A new document for each case, so that nothing left from a failed load can influence the
        // next.
        COutputProfDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(path.c_str())) << c.what;
    }
}

TEST(ProfDocs, MonitorScannerAndCmykDocumentsRoundTrip) {
    TempDir dir;
    {
        CMonitorProfDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        // Default primaries in slot 5 together with the primaries mode are enough for a profile
        // without any measurement.
        static_cast<CLogColorSpaceDoc*>(doc.GetSlot(5))->CreateDefault();
        doc.SetPrimariesMode();
        EXPECT_TRUE(doc.Generate());
        EXPECT_EQ(doc.GetProfile()->Header().deviceClass, IccSignature("mntr"));
        ASSERT_TRUE(doc.OnSaveDocument(dir.file("m.MonProf").c_str()));
        CMonitorProfDoc again;
        ASSERT_TRUE(again.OnOpenDocument(dir.file("m.MonProf").c_str()));
        EXPECT_TRUE(static_cast<CLogColorSpaceDoc*>(again.GetSlot(5))->HasData() ||
                    static_cast<CLogColorSpaceDoc*>(again.GetSlot(5))->GetColorSpace());
        EXPECT_EQ(again.GetProfile()->GetBlockCount(), doc.GetProfile()->GetBlockCount());
    }
    {
        CScannerProfDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        // The flag alone is not enough: the target counts as scanned, but there are no values
        // behind it.
        doc.SetTargetScanned();
        EXPECT_FALSE(doc.Generate());  // nothing measured
        static_cast<CLogColorSpaceDoc*>(doc.GetSlot(5))->CreateDefault();
        // The same document recovers after the refused run, now by way of the primaries.
        doc.SetPrimariesMode();
        EXPECT_TRUE(doc.Generate());
        EXPECT_EQ(doc.GetProfile()->Header().deviceClass, IccSignature("scnr"));
        ASSERT_TRUE(doc.OnSaveDocument(dir.file("s.ScnProf").c_str()));
        CScannerProfDoc again;
        EXPECT_TRUE(again.OnOpenDocument(dir.file("s.ScnProf").c_str()));
    }
    {
        CCmykInputProfDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        EXPECT_FALSE(doc.Generate());
        // A new CMYK input document can generate from its default corners, but only after they
        // have been declared defined.
        doc.SetCornersDefined();
        EXPECT_TRUE(doc.Generate());
        EXPECT_TRUE(doc.ExportMft(dir.file("CmykToRgb.mft").c_str()));
        ASSERT_TRUE(doc.OnSaveDocument(dir.file("c.CmykInpProf").c_str()));
        CCmykInputProfDoc again;
        ASSERT_TRUE(again.OnOpenDocument(dir.file("c.CmykInpProf").c_str()));
        EXPECT_EQ(again.GetState().target, 1u);
    }
}

TEST(DataDocs, DataObjectsAreTakenAndReplaced) {
    CLogColorSpaceDoc space;
    EXPECT_FALSE(space.HasData());
    space.CreateDefault();
    ASSERT_NE(space.GetColorSpace(), nullptr);
    EXPECT_EQ(space.GetColorSpace()->m_colorSpace.lcsEndpoints.ciexyzRed.ciexyzX, 35044);
    // CreateDefault fills only an empty document. The altered gamma of 1 survives the second call,
    // so values already entered are not lost.
    space.GetColorSpace()->m_colorSpace.lcsGammaRed = 1;
    space.CreateDefault();
    EXPECT_EQ(space.GetColorSpace()->m_colorSpace.lcsGammaRed, 1u);
    CLogColorSpaceDoc empty;
    // An explicit colour space counts as data even when the structure itself is all zeros.
    empty.SetColorSpace(LOGCOLORSPACE{}, CIEXYZ{1, 2, 3});
    EXPECT_TRUE(empty.HasData());

    CXyzColorGridDoc grids;
    auto first = std::make_unique<CColArrGrid>();
    ASSERT_TRUE(CSyntheticPrinter::MeasureChart(*first, 4, 2));
    grids.SetData(std::move(first));
    EXPECT_TRUE(grids.HasData());
    EXPECT_EQ(grids.GetGridDescId(), 27u);
    // An empty grid replaces the measured one. HasData must then be false although an object is
    // held, so it has to ask the grid and not just test the pointer.
    grids.SetData(std::make_unique<CColArrGrid>());
    EXPECT_FALSE(grids.HasData());
    EXPECT_EQ(grids.GetGridDescId(), 0u);
    EXPECT_EQ(std::string(grids.Extension()), ".XyzCgr");
}

}  // namespace
