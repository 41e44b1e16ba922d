// CImpLibMgr and CJobImportMgr: file-type detection, the importer table of the settings, the filters and
// the built-in importers, with the real importer plug-ins of the build.
#include "platform/image/imp_lib_mgr.h"
#include "engine/job_import_mgr.h"

#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "tests/platform/base/scoped_env.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

// One file content and the type expected for it. The name also becomes part of the test's name, so
// it must be unique and contain only letters and digits.
struct DetectCase {
    const char* name;
    std::string bytes;
    int type;
};

// Found by GoogleTest when it prints a parameter; a failure then shows the case name and not the
// raw bytes.
void PrintTo(const DetectCase& c, std::ostream* os) { *os << c.name; }

// Builds a DOS EPS file: 4 signature bytes, six little-endian 32-bit numbers and 2 closing bytes,
// 30 bytes in all. The first two numbers are the offset and length of the PostScript part. An
// offset above 30 is filled up with blanks, so 40 puts 10 of them before the text. A length of 0
// means the real size of the text.
std::string DosEps(uint32_t offset, const std::string& ps, uint32_t length = 0) {
    std::string out = "\xC5\xD0\xD3\xC6";
    for (uint32_t v : {offset, length ? length : uint32_t(ps.size()), 0u, 0u, 0u, 0u})
        for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
    out += "\xFF\xFF";
    return out + std::string(offset > 30 ? offset - 30 : 0, ' ') + ps;
}

// These two differ in the creator named on the second line, which is what separates an editor's
// raster EPS from ordinary PostScript.
const std::string kPhotoshop = "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: Adobe Photoshop Version 7.0\n%%BoundingBox: 0 0 1 1\n";
const std::string kOtherEps = "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: some drawing program\n";

std::vector<DetectCase> DetectCases() {
    using namespace std::string_literals;
    // Many cases stand in pairs around a limit: 8 bytes are enough for a TIFF and 7 are not, and
    // the creator counts on the second line but not on the third or after 600 blanks. Contents
    // with zero bytes need the s suffix, since a plain literal would end at the first zero. The
    // Exif literal is split because its E would otherwise be read as another hex digit of the
    // escape before it.
    return {
        {"Bmp", "BM\0\0\0\0"s, IMG_TYPE_BMP},
        {"OneByteB", "B", IMG_TYPE_UNKNOWN},
        {"TiffIntel", "II*\0\x08\0\0\0"s, IMG_TYPE_TIFF},
        {"TiffMotorola", "MM\0*\0\0\0\x08"s, IMG_TYPE_TIFF},
        {"MotorolaWrongOrder", "MM*\0\0\0\0\x08"s, IMG_TYPE_UNKNOWN},
        {"TiffTooShort", "II*\0\x08\0\0"s, IMG_TYPE_UNKNOWN},
        {"Jfif", "\xFF\xD8\xFF\xE0\0\x10JFIF\0"s, IMG_TYPE_JPEG},
        {"ExifJpegIsNotDetected", "\xFF\xD8\xFF\xE1\0\x10" "Exif\0\0"s, IMG_TYPE_UNKNOWN},
        {"EditorEps", kPhotoshop, IMG_TYPE_PHOTOSHOP},
        {"EditorEpsCrLf", "%!PS-Adobe-3.0 EPSF-3.0\r\n%%Creator: Adobe Photoshop\r\n", IMG_TYPE_PHOTOSHOP},
        {"EditorEpsCr", "%!PS-Adobe-3.0 EPSF-3.0\r%%Creator: Adobe Photoshop\r", IMG_TYPE_PHOTOSHOP},
        {"OtherEps", kOtherEps, IMG_TYPE_POSTSCRIPT},
        {"EditorEpsAfterCtrlD", "\x04%!PS-Adobe-3.0\n%%Creator: Adobe Photoshop\n", IMG_TYPE_PHOTOSHOP},
        {"PostScriptAfterCtrlD", "\x04%!PS-Adobe-3.0\n%%Title: x\n", IMG_TYPE_POSTSCRIPT},
        {"CreatorOnTheThirdLine", "%!PS-Adobe-3.0\n%%Title: x\n%%Creator: Adobe Photoshop\n", IMG_TYPE_POSTSCRIPT},
        {"CreatorBeyondTheFirstBytes", "%!PS-Adobe-3.0" + std::string(600, ' ') + "\n%%Creator: Adobe Photoshop\n", IMG_TYPE_POSTSCRIPT},
        {"PostScriptTooShort", "%!PS", IMG_TYPE_UNKNOWN},
        {"DosEpsOfTheEditor", DosEps(30, kPhotoshop), IMG_TYPE_PHOTOSHOP},
        {"DosEpsOfAnotherProgram", DosEps(40, kOtherEps), IMG_TYPE_POSTSCRIPT},
        {"DosEpsPointingOutside", DosEps(5000, ""), IMG_TYPE_UNKNOWN},
        {"DosEpsWithoutPostScript", DosEps(30, "GIF89a"), IMG_TYPE_UNKNOWN},
        {"Pdf", "%PDF-1.4\n", IMG_TYPE_PDF},
        {"PdfWithoutDash", "%PDF 1.4\n", IMG_TYPE_UNKNOWN},
        {"ColourGrid", "CGDS\nVersion= 2\n", IMG_TYPE_COLORGRID},
        {"ThreeBytesAreNoGrid", "CGD", IMG_TYPE_UNKNOWN},
        {"Empty", "", IMG_TYPE_UNKNOWN},
    };
}

class DetectImageFileTypeTest : public testing::TestWithParam<DetectCase> {};

// The file name has no extension, so the type can only come from the content.
TEST_P(DetectImageFileTypeTest, TellsTheTypeFromTheFirstBytes) {
    TempDir dir;
    const std::string path = dir.file("file");
    WriteWholeFile(path, GetParam().bytes);
    EXPECT_EQ(DetectImageFileType(path.c_str()), GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(Cases, DetectImageFileTypeTest, testing::ValuesIn(DetectCases()),
                         [](const testing::TestParamInfo<DetectCase>& info) { return std::string(info.param.name); });

// A missing file, a directory and an empty name share one result. It differs from
// IMG_TYPE_UNKNOWN, which an existing but empty file gets.
TEST(DetectImageFileType, WhatCannotBeOpenedIsTypeZero) {
    TempDir dir;
    EXPECT_EQ(DetectImageFileType(dir.file("missing").c_str()), IMG_TYPE_NOFILE);
    EXPECT_EQ(DetectImageFileType(dir.path().c_str()), IMG_TYPE_NOFILE);
    EXPECT_EQ(DetectImageFileType(""), IMG_TYPE_NOFILE);
}

// Supported does not mean that a built-in importer exists: 999 is supported, yet
// GetBuiltinImporter returns null for it further down.
TEST(ImpLibMgr, SupportedTypes) {
    const std::map<int, int> cases = {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, 1}, {5, 1}, {6, 0}, {998, 1}, {999, 1}, {1000, 0}};
    for (auto [type, supported] : cases) EXPECT_EQ(CImpLibMgr::IsSupportedType(type), supported) << type;
}

// The installation's settings file with an importer table of its own for each test.
class RegistryTest : public testing::Test {
protected:
    // IniFile is a global shared by the whole test program. The old name is kept so that TearDown
    // can put it back; otherwise later tests would use a file in a deleted directory.
    void SetUp() override { m_oldIni = IniFile.GetFileName(); IniFile.SetFileName(m_dir.file("Orva.ini").c_str()); }
    void TearDown() override { IniFile.SetFileName(m_oldIni); }
    void Importers(std::initializer_list<std::pair<const char*, const char*>> entries) {
        // Tests call this before they build their manager, so the table is complete by the time it
        // is read.
        for (auto [key, value] : entries) IniFile.PutString(IniImportLibs, key, value);
    }
    std::string File(const char* name, const std::string& bytes) {
        std::string path = m_dir.file(name);
        WriteWholeFile(path, bytes);
        return path;
    }

    TempDir m_dir;
    CString m_oldIni;
};

// The key of an entry is the description; the value holds the patterns, the plug-in and an
// optional section, separated by commas, with blanks around them ignored. An entry whose plug-in
// is missing still counts and appears in the filter. The gap shows only when its importer is asked
// for.
TEST_F(RegistryTest, ReadsTheImporterTableAndBuildsItsFilter) {
    Importers({{"TIFF image", "*.tif;*.tiff, RdTiff.dll"},
               {"Special", "   *.xyz,   RDTIFF.DLL,   MySection"},
               {"Broken", "*.brk, Missing.dll"}});
    CImpLibMgr mgr(nullptr);
    ASSERT_EQ(mgr.GetCount(), 3);
    EXPECT_EQ(mgr.GetDescription(1), "Special");
    EXPECT_EQ(mgr.GetPattern(1), "*.xyz");
    EXPECT_EQ(mgr.GetDllName(1), "RDTIFF.DLL");
    EXPECT_EQ(mgr.GetSection(1), "MySection");
    EXPECT_EQ(mgr.GetSection(0), "RdTiff");  // no third field: the importer's name
    EXPECT_EQ(mgr.GetFilter(), "TIFF image (*.tif;*.tiff)|*.tif;*.tiff|Special (*.xyz)|*.xyz|Broken (*.brk)|*.brk|");

    CImpLib* special = mgr.GetImporter(1);
    ASSERT_NE(special, nullptr);
    EXPECT_EQ(special->Section(), "MySection");
    EXPECT_EQ(special->GetImportMgr(), &mgr);
    EXPECT_EQ(mgr.GetImporter(1), special);  // loaded once
    EXPECT_EQ(mgr.GetImporter(2), nullptr);  // its plug-in is missing
    EXPECT_EQ(mgr.GetImporter(3), nullptr);
    EXPECT_EQ(mgr.GetImporter(-1), nullptr);

    // The lookup ignores case in both names and tries the table first. Plug-in and section must
    // both match there; failing that, the built-in importer of the same plug-in is returned, as
    // for the section "elsewhere" below.
    EXPECT_EQ(mgr.FindImporterByDll("rdtiff.dll", "mysection"), special);
    EXPECT_EQ(mgr.FindImporterByDll("RdTiff.dll", "RdTiff"), mgr.GetImporter(0));
    // Both entries name the same plug-in, but each has an importer object of its own, because the
    // sections differ.
    EXPECT_NE(mgr.GetImporter(0), special);
    EXPECT_EQ(mgr.FindImporterByDll("RDBMP.DLL", ""), mgr.GetBuiltinImporter(IMG_TYPE_BMP));
    EXPECT_EQ(mgr.FindImporterByDll("RdTiff.dll", "elsewhere"), mgr.GetBuiltinImporter(IMG_TYPE_TIFF));
    EXPECT_EQ(mgr.FindImporterByDll("Unknown.dll", ""), nullptr);
}

// With an empty table the manager has no entries and no filter, but the built-in importers still
// work.
TEST_F(RegistryTest, BuiltinImportersByType) {
    CImpLibMgr mgr(nullptr);
    EXPECT_EQ(mgr.GetCount(), 0);
    EXPECT_TRUE(mgr.GetFilter().IsEmpty());
    // The supported flag and the importer are separate results. PostScript and PDF files are
    // supported without having an importer, while a JPEG is recognised by type and still not
    // supported.
    struct Case {
        const char* name;
        std::string bytes;
        int supported, type;
        const char* description;  // of the built-in importer, null: none
    } cases[] = {
        {"a.tif", std::string("II*\0\x08\0\0\0", 8), 1, IMG_TYPE_TIFF, "TIFF image"},
        {"a.bmp", "BM", 1, IMG_TYPE_BMP, "Windows bitmap"},
        {"a.eps", kPhotoshop, 1, IMG_TYPE_PHOTOSHOP, "Raster EPS"},
        {"a.gds", "CGDS\n", 1, IMG_TYPE_COLORGRID, "Colour grid"},
        {"a.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11), 0, IMG_TYPE_JPEG, nullptr},
        {"a.ps", kOtherEps, 1, IMG_TYPE_POSTSCRIPT, nullptr},
        {"a.pdf", "%PDF-1.7\n", 1, IMG_TYPE_PDF, nullptr},
        {"a.txt", "hello", 0, IMG_TYPE_UNKNOWN, nullptr},
    };
    for (const Case& c : cases) {
        // Both variables start with values the call must overwrite. A null importer afterwards
        // therefore shows that FindImporter cleared it, and did not just leave it alone.
        CImpLib* importer = reinterpret_cast<CImpLib*>(1);
        int type = -1;
        EXPECT_EQ(mgr.FindImporter(File(c.name, c.bytes).c_str(), &importer, &type), c.supported) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        if (c.description) {
            ASSERT_NE(importer, nullptr) << c.name;
            EXPECT_EQ(importer->GetDescrText(), c.description) << c.name;
            EXPECT_EQ(importer, mgr.GetBuiltinImporter(c.type));
        } else {
            EXPECT_EQ(importer, nullptr) << c.name;
        }
    }
    EXPECT_EQ(mgr.GetBuiltinImporter(0), nullptr);
    EXPECT_EQ(mgr.GetBuiltinImporter(3), nullptr);
    EXPECT_EQ(mgr.GetBuiltinImporter(6), nullptr);
    EXPECT_EQ(mgr.GetBuiltinImporter(999), nullptr);
}

TEST_F(RegistryTest, AMissingPluginLeavesItsSlotEmpty) {
    // A program folder with only the TIFF importer.
    TempDir bin;
    // The folder has to exist first, as copy_file does not create directories.
    std::filesystem::create_directories(bin.path() / "plugins");
    // The real plug-in folder is looked up before the environment variable below points the
    // program to the temporary one.
    std::filesystem::copy_file(std::string(CDynamicLibrary::GetPluginFolder()) + "/RdTiff.so", bin.path() / "plugins" / "RdTiff.so");
    // Must be set before the manager is built, so that its plug-ins are looked for in the
    // temporary folder. It is declared after that folder and so is restored before the folder is
    // removed.
    ScopedEnv binDir("CALDERINE_BIN_DIR", bin.path().c_str());
    CImpLibMgr mgr(nullptr);
    EXPECT_NE(mgr.GetBuiltinImporter(IMG_TYPE_TIFF), nullptr);
    EXPECT_EQ(mgr.GetBuiltinImporter(IMG_TYPE_BMP), nullptr);
    CImpLib* importer = reinterpret_cast<CImpLib*>(1);
    int type = 0;
    // The type is still detected from the content and the return value stays 1, so a caller has to
    // check the importer as well.
    EXPECT_EQ(mgr.FindImporter(File("a.bmp", "BM").c_str(), &importer, &type), 1);  // supported, but no importer
    EXPECT_EQ(type, IMG_TYPE_BMP);
    EXPECT_EQ(importer, nullptr);
    EXPECT_EQ(mgr.FindImporterByDll("RdBmp.dll", ""), nullptr);
}

// Supplies the texts the import manager asks for by id. The filter texts have the form "name
// (patterns)|patterns|" and serve two purposes: they are added to the open filter, and the part
// before the bracket describes the file type.
CString Strings(unsigned id) {
    switch (id) {
    case IDS_FILTER_ALL_IMAGES: return "All images";
    case IDS_FILTER_POSTSCRIPT: return "PostScript (*.ps;*.eps;*.ai)|*.ps;*.eps;*.ai|";
    case IDS_FILTER_PDF: return "PDF documents (*.pdf)|*.pdf|";
    case IDS_FILTER_ALL_FILES: return "All files (*.*)|*.*|";
    default: return "";
    }
}

// Raster EPS keeps a line of its own, but *.eps appears only once among all images, where the
// PostScript text already brings it in. The pattern list there is the table's patterns in table
// order, then PostScript, then PDF. An extra bar closes the whole filter.
TEST_F(RegistryTest, OpenFilterListsEveryImporterAndThePostScriptTypesOnce) {
    Importers({{"TIFF image", "*.tif;*.tiff, RdTiff.dll"}, {"Raster EPS", "*.eps, RdPhs.dll"}, {"Bitmap", "*.bmp, RdBmp.dll"}});
    CJobImportMgr mgr(nullptr, &Strings);
    EXPECT_EQ(mgr.GetOpenFilter(),
              "All images (*.tif;*.tiff;*.bmp;*.ps;*.eps;*.ai;*.pdf)|*.tif;*.tiff;*.bmp;*.ps;*.eps;*.ai;*.pdf|"
              "TIFF image (*.tif;*.tiff)|*.tif;*.tiff|Raster EPS (*.eps)|*.eps|Bitmap (*.bmp)|*.bmp|"
              "PostScript (*.ps;*.eps;*.ai)|*.ps;*.eps;*.ai|PDF documents (*.pdf)|*.pdf|All files (*.*)|*.*||");
    // The Qt form drops the separate pattern fields, joins the entries with two semicolons, puts
    // blanks between patterns and turns *.* into *.
    EXPECT_EQ(FilterToQt(mgr.GetOpenFilter()),
              "All images (*.tif *.tiff *.bmp *.ps *.eps *.ai *.pdf);;TIFF image (*.tif *.tiff);;Raster EPS (*.eps);;"
              "Bitmap (*.bmp);;PostScript (*.ps *.eps *.ai);;PDF documents (*.pdf);;All files (*)");
}

// Without a table the PostScript, PDF and all files entries remain, and the line for all images
// shrinks to the first two of them.
TEST_F(RegistryTest, OpenFilterWithoutImporterTable) {
    CJobImportMgr mgr(nullptr, &Strings);
    EXPECT_EQ(mgr.GetOpenFilter(),
              "All images (*.ps;*.eps;*.ai;*.pdf)|*.ps;*.eps;*.ai;*.pdf|"
              "PostScript (*.ps;*.eps;*.ai)|*.ps;*.eps;*.ai|PDF documents (*.pdf)|*.pdf|All files (*.*)|*.*||");
}

TEST_F(RegistryTest, IdentifiesFilesAndDescribesTheirType) {
    CJobImportMgr mgr(nullptr, &Strings);
    // The description is the built-in importer's own text or, without an importer, the filter text
    // up to the bracket. That is why "PostScript " and "PDF documents " end in a blank.
    struct Case {
        const char* name;
        std::string bytes;
        int result, type;
        const char* text;
    } cases[] = {
        {"a.tif", std::string("MM\0*\0\0\0\x08", 8), 1, IMG_TYPE_TIFF, "TIFF image"},
        {"a.ps", kOtherEps, 1, IMG_TYPE_POSTSCRIPT, "PostScript "},
        {"a.pdf", "%PDF-1.3", 1, IMG_TYPE_PDF, "PDF documents "},
        {"a.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11), 0, IMG_TYPE_JPEG, "unchanged"},
        {"a.txt", "text", 0, IMG_TYPE_UNKNOWN, "unchanged"},
    };
    for (const Case& c : cases) {
        const std::string path = File(c.name, c.bytes);
        // For an unsupported file the text must stay as the caller set it, although the type is
        // still filled in.
        CString text = "unchanged";
        CImpLib* importer = nullptr;
        int type = -1;
        EXPECT_EQ(mgr.IdentifyFile(path.c_str(), &importer, &text, &type), c.result) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        // The importer table is empty here, so only a built-in importer can be found. Types
        // without one give null on both sides.
        EXPECT_EQ(importer, mgr.GetBuiltinImporter(c.type)) << c.name;
        // This call has no earlier text to keep, so an unsupported file gives an empty string.
        EXPECT_EQ(mgr.GetTypeDescription(path.c_str()), c.result ? c.text : "") << c.name;
    }
    // Every output is optional: null pointers are accepted, and a missing file gives 0.
    EXPECT_EQ(mgr.IdentifyFile(m_dir.file("missing").c_str(), nullptr, nullptr, nullptr), 0);
}

}  // namespace
