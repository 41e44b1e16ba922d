// The font index: Fontmap lines read and written, font names read from Type 1 and sfnt files (and
// damaged ones refused), the folders searched, and the cache kept between questions.
#include "postscript/font_index.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "postscript/font_folders.h"
#include "postscript/font_map_file.h"
#include "postscript/font_name_reader.h"
#include "tests/postscript/font_fixture.h"
#include "tests/postscript/ps_fixture.h"

namespace {

namespace fs = std::filesystem;
using Entry = CFontMapFile::Entry;

// Deleter for the file handles. unique_ptr calls it for non-null pointers alone, so an open that
// failed never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Parses Fontmap text held in memory. The text is taken by value because fmemopen wants a writable
// char pointer and reads straight from that buffer, which has to stay alive until the file is
// closed. The 512 passed to Read is the line buffer size that the long line test below builds its
// lengths on.
CFontMapFile ReadMap(std::string text) {
    CFontMapFile map;
    FilePtr file(fmemopen(text.data(), text.size(), "r"));
    map.Read(file.get(), 512);
    return map;
}

// Gives back what Write puts into a file, without touching the disk. open_memstream allocates the
// buffer itself, so it is released with free, not delete.
std::string WrittenText(const CFontMapFile& map) {
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* file = open_memstream(&buffer, &size);
    EXPECT_TRUE(map.Write(file));
    // The buffer pointer and size are only up to date after a flush or a close, so the string has
    // to be made after this line.
    std::fclose(file);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

// Turns the list into standard strings, so that a whole list can be compared with one EXPECT_EQ
// and printed when it differs.
std::vector<std::string> Names(const CStringList& list) {
    std::vector<std::string> names;
    for (const CString& name : list) names.push_back(name.str());
    return names;
}

// The flag in an entry is true for an alias, whose target keeps its slash, and false for a file,
// whose name loses its parentheses. Parentheses end a file name by themselves, so
// /Joined(joined.pfb); is read without blanks, while an alias with the semicolon right behind its
// name gives no entry. A missing closing parenthesis, a missing semicolon, an empty file name and
// an empty font name each drop the line.
TEST(FontMapFileTest, ReadsTheTwoLineForms) {
    struct Case {
        const char* line;
        const char* name;  // null: the line gives no entry
        Entry entry;
    } cases[] = {
        {"/Courier (n022003l.pfb) ;", "Courier", {"n022003l.pfb", false}},
        {"  /Arial-Bold \t /Helvetica-Bold  ;  % alias", "Arial-Bold", {"/Helvetica-Bold", true}},
        {"/Arial-Bold /Helvetica-Bold;", nullptr, {}},
        {"/Joined(joined.pfb);", "Joined", {"joined.pfb", false}},
        {"/Sans (/usr/share/fonts/type1/sans.t1) ;", "Sans", {"/usr/share/fonts/type1/sans.t1", false}},
        {"/Open (open.pfb ;", nullptr, {}},
        {"/Unended (unended.pfb)", nullptr, {}},
        {"/Empty () ;", nullptr, {}},
        {"% /Commented (c.pfb) ;", nullptr, {}},
        {"(Fontmap.GS) .runlibfile", nullptr, {}},
        {"/ (nameless.pfb) ;", nullptr, {}},
    };
    for (const Case& c : cases) {
        const CFontMapFile map = ReadMap(std::string(c.line) + "\n");
        if (!c.name) {
            EXPECT_EQ(map.GetCount(), 0) << c.line;
            continue;
        }
        // Stops the test on a wrong count. With exactly one entry, the lookup below also proves
        // that the name was cut out correctly.
        ASSERT_EQ(map.GetCount(), 1) << c.line;
        const Entry* entry = map.Find(c.name);
        ASSERT_NE(entry, nullptr) << c.line;
        EXPECT_EQ(*entry, c.entry) << c.line;
    }
}

// Shows what happens to lines longer than the buffer. The /Long line has 7 + 600 + 8 = 615
// characters: its first 511 have no closing parenthesis, and the remaining 104 start with x
// instead of a slash, so neither piece gives an entry.
TEST(FontMapFileTest, ReadsLongLinesAsSeveralLines) {
    const std::string longEntry = "/Long (" + std::string(600, 'x') + ".pfb) ;\n";
    // 511 characters fill the buffer; the rest of that line is read as a line of its own.
    const std::string split = "%" + std::string(510, ' ') + "/Split (split.pfb) ;\n";
    // The longest line that is still read whole: 7 characters before the name, 500 in it and 4
    // after it, newline included, make 511.
    const std::string fits = "/Fits (" + std::string(500, 'f') + ") ;\n";
    ASSERT_EQ(fits.size(), 511u);
    // The last entry has no newline, so the end of the file must end a line too. It also shows
    // that reading gets back in step after the long lines.
    const CFontMapFile map = ReadMap(longEntry + split + fits + "/Last (last.pfb) ;");
    EXPECT_FALSE(map.Contains("Long"));
    EXPECT_TRUE(map.Contains("Split"));
    EXPECT_TRUE(map.Contains("Fits"));
    EXPECT_TRUE(map.Contains("Last"));
    EXPECT_EQ(map.GetCount(), 3);
}

// Writing and reading have to be inverse, since a map that goes to a file is later read from it.
// Entries come out sorted by font name, so Arial precedes Courier although it was set later.
TEST(FontMapFileTest, WritesWhatItReadsBack) {
    CFontMapFile map;
    map.SetFile("Courier", "/usr/share/fonts/type1/courier.t1");
    map.SetAlias("Arial", "/Helvetica");
    // An entry without a file name must not reach the output, where it would be a line "/Nothing
    // () ;" that the reader drops anyway.
    map.SetFile("Nothing", "");
    EXPECT_EQ(WrittenText(map), "/Arial /Helvetica ;\n/Courier (/usr/share/fonts/type1/courier.t1) ;\n");
    const CFontMapFile back = ReadMap(WrittenText(map));
    EXPECT_EQ(back.Entries(), (std::map<std::string, Entry>{{"Arial", {"/Helvetica", true}},
                                                            {"Courier", {"/usr/share/fonts/type1/courier.t1", false}}}));
}

// Checks where the name comes from: /FontName has priority, and the name in the header comment
// serves when there is no /FontName. Without a font header the file is refused even if /FontName
// is there. The PFB length is little-endian, so the bytes 00 00 01 00 mean 65536 and ff 00 00 00
// mean 255, more than the 37 bytes of header that follow. The byte strings are given an explicit
// length of 4 because they contain zeros.
TEST(FontNameReaderTest, ReadsType1Names) {
    const std::string header = "%!PS-AdobeFont-1.0: Foo-Bold 001.000\n";
    struct Case {
        const char* what;
        std::string bytes;
        const char* name;  // null: no name
    } cases[] = {
        {"header and /FontName", PfbFile(header + "/FontName /Foo-Bold def\n"), "Foo-Bold"},
        {"/FontName wins", PfbFile(header + "/FontName /Foo-Heavy def\n"), "Foo-Heavy"},
        {"FontType1 header", PfbFile("%!FontType1-1.1: Bar-Roman 002.000\n"), "Bar-Roman"},
        {"header without a name", PfbFile("%!PS-AdobeFont-1.0:\n/FontName /Named def\n"), "Named"},
        {"plain text (PFA)", header + "/FontName /Foo-Bold def\ncurrentfile eexec\n", "Foo-Bold"},
        {"no header", PfbFile("/FontName /Foo def\n"), nullptr},
        {"segment of 64 KB or more", "\x80\x01" + std::string("\x00\x00\x01\x00", 4) + header, nullptr},
        {"segment longer than the file", "\x80\x01" + std::string("\xff\x00\x00\x00", 4) + header, nullptr},
        {"binary segment first", "\x80\x02" + std::string("\x04\x00\x00\x00", 4) + header, nullptr},
        {"empty file", "", nullptr},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // Each case overwrites the same file, so nothing may be remembered by path between two
        // reads.
        const std::string path = WriteFixture(dir, "font.pfb", c.bytes);
        // Set anew for each case, so a name left by the case before cannot make this one pass.
        CString name = "unchanged";
        EXPECT_EQ(ReadType1FontName(path.c_str(), name), c.name != nullptr) << c.what;
        if (c.name) {
            EXPECT_EQ(name, c.name) << c.what;
        }
    }
}

// The first record with name id 6 decides, whatever its platform. Records of platforms 0 and 3 are
// decoded from big-endian UTF-16, those of platform 1 are taken byte for byte. The limit counts
// bytes before decoding: 300 letters take 600 bytes, 512 of them are used, and 256 letters remain.
TEST(FontNameReaderTest, ReadsThePostScriptNameOfSfntFiles) {
    // A record with name id 1, which must be passed over: before a name with id 6 it is skipped,
    // and alone it gives no name.
    const SfntName family{3, 1, 0x409, 1, Utf16Be("Family")};
    struct Case {
        const char* what;
        std::string bytes;
        std::string name;  // empty: no name
    } cases[] = {
        {"Microsoft record", SfntFile({family, {3, 1, 0x409, 6, Utf16Be("Family-Bold")}}), "Family-Bold"},
        {"Unicode record", SfntFile({{0, 3, 0, 6, Utf16Be("Uni-Name")}}), "Uni-Name"},
        {"Macintosh record as it is", SfntFile({{1, 0, 0, 6, "Mac-Name"}}), "Mac-Name"},
        {"first record of id 6", SfntFile({{1, 0, 0, 6, "First"}, {3, 1, 0x409, 6, Utf16Be("Second")}}), "First"},
        {"OpenType with CFF outlines", SfntFile({{3, 1, 0x409, 6, Utf16Be("Cff-Name")}}, 0x4F54544F), "Cff-Name"},
        {"at most 512 bytes", SfntFile({{3, 1, 0x409, 6, Utf16Be(std::string(300, 'L'))}}), std::string(256, 'L')},
        {"version 2.0", SfntFile({{3, 1, 0x409, 6, Utf16Be("Name")}}, 0x00020000), ""},
        {"no PostScript name", SfntFile({family}), ""},
        {"empty PostScript name", SfntFile({{3, 1, 0x409, 6, ""}}), ""},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string path = WriteFixture(dir, "font.ttf", c.bytes);
        CString name;
        EXPECT_EQ(ReadTrueTypeFontName(path.c_str(), name), !c.name.empty()) << c.what;
        if (!c.name.empty()) {
            EXPECT_EQ(name, c.name.c_str()) << c.what;
        }
    }
}

// Each case changes one field of a file that is otherwise good, so a refusal can only come from
// that field. The offsets are those of the fixture: SfntRecord(1) is the second record, the one
// with id 6, with its length at +8 and its string offset at +10.
TEST(FontNameReaderTest, RefusesDamagedNameTables) {
    const std::string good = SfntFile({{3, 1, 0x409, 1, Utf16Be("Family")}, {3, 1, 0x409, 6, Utf16Be("Name")}});
    // Everything behind the directory is the name table, so a stated size of tableSize + 1 reaches
    // just one byte past the end of the file.
    const std::size_t tableSize = good.size() - kSfntNameTable;
    struct Case {
        const char* what;
        std::size_t at;
        uint32_t value;
        bool wide;
    } cases[] = {
        {"record offset past the table", SfntRecord(1) + 10, 0xFFF0, false},
        {"record length past the table", SfntRecord(1) + 8, 0xFFFF, false},
        {"string offset past the table", kSfntNameTable + 4, 0xFFFF, false},
        {"more records than the table holds", kSfntNameTable + 2, 0x4000, false},
        {"table longer than the file", kSfntNameEntry + 12, uint32_t(tableSize + 1), true},
        {"table offset past the file", kSfntNameEntry + 8, 0x7FFFFFF0, true},
        {"table shorter than its header", kSfntNameEntry + 12, 4, true},
        {"more tables than the file holds", 4, 0xFFFF, false},
        {"no name table", kSfntNameEntry, 0x6E616D66, true},  // "namf"
    };
    TempDir dir;
    CString name;
    // The undamaged file has to be readable first. Otherwise all the refusals below would pass
    // without proving anything.
    ASSERT_TRUE(ReadTrueTypeFontName(WriteFixture(dir, "good.ttf", good).c_str(), name));
    for (const Case& c : cases) {
        std::string bytes = good;
        // Fields of the file header and the name table are 16 bits wide here, those of a directory
        // entry 32. The wrong width would also overwrite the neighbouring field.
        if (c.wide) {
            PutBe32(bytes, c.at, c.value);
        } else {
            PutBe16(bytes, c.at, c.value);
        }
        EXPECT_FALSE(ReadTrueTypeFontName(WriteFixture(dir, "bad.ttf", bytes).c_str(), name)) << c.what;
    }
    // Files cut short: empty, one byte less than the 12-byte header, in the name table's directory
    // entry just before its offset and length, and without the last byte of the final string.
    for (std::size_t size : {std::size_t(0), std::size_t(11), kSfntNameEntry + 8, good.size() - 1}) {
        EXPECT_FALSE(ReadTrueTypeFontName(WriteFixture(dir, "cut.ttf", good.substr(0, size)).c_str(), name)) << size;
    }
}

// Base for the tests that need real folders. The test framework makes a new object for each test,
// so each one starts with its own temporary folder.
class FontFoldersTest : public ::testing::Test {
protected:
    // Makes missing parents too and accepts a folder that is already there, so "fonts/sub" works
    // whether or not "fonts" exists.
    CString Folder(const std::string& name) {
        fs::create_directories(dir.path() / name);
        return (dir.path() / name).string();
    }
    // Returns the full path in the form the index is expected to report, so tests compare entries
    // with it directly.
    std::string Write(const CString& folder, const std::string& name, const std::string& bytes) {
        const std::string path = (fs::path(folder.str()) / name).string();
        WriteWholeFile(path, bytes);
        return path;
    }
    TempDir dir;
};

// A folder without a Fontmap is passed over, and the search for one ends at the first hit:
// /Second, found only in the later Fontmap, must not appear. FontMap.QV is looked for separately
// and read on top, so Times changes from times.pfb to qv.pfb and Extra is added, while Courier
// keeps first.pfb.
TEST_F(FontFoldersTest, ReadsTheFirstFontmapOfTheLibraryFolders) {
    const CString none = Folder("none"), first = Folder("first"), second = Folder("second");
    Write(first, "Fontmap", "/Courier (first.pfb) ;\n/Times (times.pfb) ;\n");
    Write(second, "fontmap", "/Courier (second.pfb) ;\n/Second (second.pfb) ;\n");
    Write(second, "FontMap.QV", "/Times (qv.pfb) ;\n/Extra /Times ;\n");
    CFontMapFile map;
    BuildFontIndex(map, {{none, first, second}, {}});
    EXPECT_EQ(map.Entries(), (std::map<std::string, Entry>{{"Courier", {"first.pfb", false}},
                                                           {"Times", {"qv.pfb", false}},
                                                           {"Extra", {"/Times", true}}}));
}

// An exact match wins over one that differs in case, and a folder of the right name does not count
// as a file. The test needs a file system that tells FONTMAP from fontmap, because both exist at
// once.
TEST_F(FontFoldersTest, FindsFileNamesIgnoringCase) {
    const CString folder = Folder("lib");
    EXPECT_EQ(FindFileNoCase(folder, "fontmap"), "");
    const std::string upper = Write(folder, "FONTMAP", "");
    EXPECT_EQ(FindFileNoCase(folder, "fontmap"), upper);
    const std::string exact = Write(folder, "fontmap", "");
    EXPECT_EQ(FindFileNoCase(folder, "fontmap"), exact);
    fs::create_directory(fs::path(folder.str()) / "Fontmap.qv");
    EXPECT_EQ(FindFileNoCase(folder, "fontmap.qv"), "");
}

// Font files are chosen by extension in any case, then named by their content, and the entry holds
// the full path. The other files must leave no entry: one named "ttf" without a dot, one that is
// just ".pfb", another extension, a font name with a blank, a folder with a font extension, and a
// font in a subfolder.
TEST_F(FontFoldersTest, NamesTheFontFilesOfTheFontFolders) {
    const CString fonts = Folder("fonts"), more = Folder("more");
    const std::string pfb = PfbFile("%!PS-AdobeFont-1.0: One 001.000\n");
    const std::string ttf = SfntFile({{3, 1, 0x409, 6, Utf16Be("Four")}});
    const std::string one = Write(fonts, "one.pfb", pfb);
    const std::string two = Write(fonts, "two.PFA", "%!PS-AdobeFont-1.0: Two 001.000\n");
    const std::string three = Write(fonts, "three.t1", "%!FontType1-1.0: Three 001.000\n");
    const std::string four = Write(more, "four.TTF", ttf);
    const std::string five = Write(more, "five.otf", SfntFile({{3, 1, 0x409, 6, Utf16Be("Five")}}, 0x4F54544F));
    Write(fonts, "ttf", ttf);
    Write(fonts, ".pfb", PfbFile("%!PS-AdobeFont-1.0: Hidden 001.000\n"));
    Write(fonts, "one.afm", pfb);
    Write(fonts, "blank.ttf", SfntFile({{1, 0, 0, 6, "Has Blank"}}));
    fs::create_directory(fs::path(fonts.str()) / "folder.pfb");
    // Opening a pipe for reading waits until someone writes to it. If the search did not check for
    // regular files first, the test would hang here.
    ASSERT_EQ(mkfifo((fs::path(fonts.str()) / "pipe.ttf").c_str(), 0600), 0);
    Write(Folder("fonts/sub"), "deep.pfb", PfbFile("%!PS-AdobeFont-1.0: Deep 001.000\n"));
    CFontMapFile map;
    BuildFontIndex(map, {{}, {fonts, more}});
    EXPECT_EQ(map.Entries(), (std::map<std::string, Entry>{{"One", {one, false}},
                                                           {"Two", {two, false}},
                                                           {"Three", {three, false}},
                                                           {"Four", {four, false}},
                                                           {"Five", {five, false}}}));
}

// Folders from the settings come first, then the defaults that are not yet listed. The library
// value is split at semicolons, blanks are trimmed, and empty and repeated parts are dropped:
// /lib/a and /shared remain, and of the defaults only /default/lib is added.
TEST_F(FontFoldersTest, PutsTheSettingsFoldersBeforeTheDefaults) {
    CIniFile main(dir.file("Orva.ini").c_str()), user(dir.file("QvUser.ini").c_str());
    const CFontFolders defaults{{"/default/lib", "/shared"}, {"/default/fonts"}};
    CFontFolders folders = GetFontFolders(main, user, defaults);
    EXPECT_EQ(folders.libraryFolders, defaults.libraryFolders);
    EXPECT_EQ(folders.fontFolders, defaults.fontFolders);
    main.PutString(IniMordaxLibPath, " /lib/a ;;/shared; /lib/a");
    user.PutString(IniMordaxFontPath, "/fonts/b;/default/fonts");
    // Both files now hold a font path. The user file wins outright and the two are not joined,
    // while the library path, missing there, still comes from the main file.
    main.PutString(IniMordaxFontPath, "/not/the/user/setting");
    folders = GetFontFolders(main, user, defaults);
    EXPECT_EQ(folders.libraryFolders, (std::vector<CString>{"/lib/a", "/shared", "/default/lib"}));
    EXPECT_EQ(folders.fontFolders, (std::vector<CString>{"/fonts/b", "/default/fonts"}));
}

// Runs against the fonts installed on the machine, not against made files, so it needs the
// interpreter and its fonts to be present.
TEST(InterpreterFontFoldersTest, KnowsTheFontsOfThisMachine) {
    const CFontFolders folders = GetInterpreterFontFolders();
    // Has to stop the test, since front() on an empty vector is undefined.
    ASSERT_FALSE(folders.libraryFolders.empty());
    EXPECT_EQ(folders.libraryFolders.front(), "/var/lib/ghostscript/fonts");
    CFontMapFile map;
    BuildFontIndex(map, folders);
    // The interpreter's own Fontmap, its URW Type 1 files and fontconfig's TrueType fonts.
    for (const char* font : {"Helvetica", "Times-Roman", "NimbusSans-Regular", "DejaVuSans"}) {
        EXPECT_TRUE(map.Contains(font)) << font;
    }
}

// Gives each test an index that knows three fonts: Helvetica and its alias Arial from the Fontmap,
// and Foo-Bold from a font file.
class FontIndexTest : public FontFoldersTest {
protected:
    void SetUp() override {
        fonts = Folder("fonts");
        Write(Folder("lib"), "Fontmap", "/Helvetica (helvetica.pfb) ;\n/Arial /Helvetica ;\n");
        font = Write(fonts, "foo.pfb", PfbFile("%!PS-AdobeFont-1.0: Foo-Bold 001.000\n/FontName /Foo-Bold def\n"));
        index.SetFolders({{(dir.path() / "lib").string()}, {fonts}});
    }
    // The output list starts with an entry of its own, so every result also shows that
    // GetMissingFonts appends and does not clear the list.
    std::vector<std::string> Missing(std::initializer_list<const char*> names) {
        CStringList list, missing;
        missing.AddTail("before");
        for (const char* name : names) list.AddTail(name);
        index.GetMissingFonts(list, missing);
        return Names(missing);
    }
    CString fonts;
    std::string font;
    CFontIndex index;
};

// Names are compared with their case: "arial" is missing although "Arial" is known. An alias
// counts as present, just like a font file.
TEST_F(FontIndexTest, ListsTheMissingFontsInTheirOrder) {
    EXPECT_EQ(Missing({"Zapf", "Helvetica", "arial", "Foo-Bold", "Arial", "Courier"}),
              (std::vector<std::string>{"before", "Zapf", "arial", "Courier"}));
}

TEST_F(FontIndexTest, AnswersFromItsCacheUntilTheCacheGoes) {
    // Even an empty question builds the cache, which is why its path can be taken right after
    // this.
    EXPECT_EQ(Missing({}), (std::vector<std::string>{"before"}));
    const std::string cache = index.GetCacheFile().str();
    ASSERT_TRUE(fs::exists(cache));
    // The cache may be read and written by its owner and nobody else. The mask leaves only the
    // permission bits to compare.
    EXPECT_EQ(fs::status(cache).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_NE(ReadWholeFile(cache).find("/Foo-Bold (" + font + ") ;\n"), std::string::npos);

    // The map is built once: a font removed later is still known from the cache.
    fs::remove(font);
    EXPECT_EQ(Missing({"Foo-Bold", "Arial"}), (std::vector<std::string>{"before"}));
    EXPECT_EQ(index.GetCacheFile(), cache.c_str());

    // A cache that went away is built again, not taken as an empty map.
    fs::remove(cache);
    // The rebuild searches the folders again, so the removed font is now missing while Arial still
    // comes from the Fontmap.
    EXPECT_EQ(Missing({"Foo-Bold", "Arial"}), (std::vector<std::string>{"before", "Foo-Bold"}));
    // The path is asked for again, because the rebuilt cache need not have the old name.
    const std::string rebuilt = index.GetCacheFile().str();
    EXPECT_TRUE(fs::exists(rebuilt));

    index.DeleteCacheFile();
    EXPECT_TRUE(index.GetCacheFile().IsEmpty());
    EXPECT_FALSE(fs::exists(rebuilt));
}

// The second index sees only the font folder and so has one entry against three. Had they shared a
// cache, one of the two counts would be wrong.
TEST_F(FontIndexTest, TwoIndexesKeepTwoCachesAndRemoveThemWhenDestroyed) {
    std::string otherCache;
    {
        CFontIndex other;
        other.SetFolders({{}, {fonts}});
        CFontMapFile map;
        ASSERT_TRUE(other.LoadFontMap(map));
        EXPECT_EQ(map.GetCount(), 1);
        otherCache = other.GetCacheFile().str();
        CFontMapFile mine;
        ASSERT_TRUE(index.LoadFontMap(mine));
        EXPECT_EQ(mine.GetCount(), 3);
        EXPECT_NE(index.GetCacheFile(), otherCache.c_str());
    }
    // Without this check the next one could pass for nothing, because an empty path does not exist
    // either.
    EXPECT_FALSE(otherCache.empty());
    EXPECT_FALSE(fs::exists(otherCache));
    // Destroying the other index must remove its own cache and leave this one alone.
    EXPECT_TRUE(fs::exists(index.GetCacheFile().str()));
}

}  // namespace
