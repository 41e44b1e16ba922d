// The RIP runner against the stand-in library: argument lists, the PostScript texts of the page
// setup, scale and trailer, and the order of a run's steps and notifications.
#include "postscript/eps_rip.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>

#include <gtest/gtest.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "postscript/dsc_info.h"
#include "postscript/ps_text.h"
#include "tests/postscript/gs_fake.h"
#include "tests/postscript/ps_fixture.h"

namespace {

using Args = std::vector<std::string>;

class EpsRipTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fake.IsOpen());
        ini.PutString(IniMordaxName, FAKE_GSDLL);
        ini.PutString(IniMordaxLibPath, "/gs/lib;/gs/fonts");
        // The prolog is 9 bytes long, which the step test finds again as cont 9 in the log.
        ini.PutString(IniMordaxProlog, WriteFixture(dir, "prolog.ps", "% prolog\n").c_str());
        user.PutString(IniMordaxFontPath, "/fonts");
        info.m_path = "/jobs/doc.eps";
    }
    // A rip of the given kind, with the settings, progress and output file of the fixture.
    std::unique_ptr<CEpsRip> MakeRip() {
        // The rip gets pointers to members of the fixture, so it must not outlive the test.
        auto rip = std::make_unique<CEpsRip>(&info);
        rip->SetSettings(&ini);
        rip->SetUserSettings(&user);
        rip->SetProgress(&progress);
        rip->SetOutputFile("/raster/$1.scl");
        return rip;
    }

    FakeGsLib fake;
    TempDir dir;
    // The order of the members matters: both settings files take their paths from dir, and the
    // progress takes the address of box, so dir and box have to be declared first.
    CIniFile ini{dir.file("Orva.ini").c_str()};
    CIniFile user{dir.file("QvUser.ini").c_str()};
    CDscInfo info;
    RecordingBox box;
    CProgress progress{&box};
};

TEST_F(EpsRipTest, BuildsTheArgumentList) {
    // Each case begins with these six arguments. The device is at index 4, where the next test
    // reads it, and zelq2 is what a rip uses when no mode was set.
    const Args base = {"Gswin32.exe", "-P-", "-I/gs/lib;/gs/fonts", "-sFONTPATH=/fonts", "-sDEVICE=zelq2",
                       "-sOutputFile=/raster/$1.scl"};
    struct {
        const char* name;
        const char* option1;
        const char* option2;
        const char* render;
        bool pdf;
        Args tail;
    } const cases[] = {
        {"plain", "", "", "", false, {}},
        {"both options and a render file", "-dA", "-dB", "-f/prof/x.ps", false, {"-dA", "-dB", "-f/prof/x.ps"}},
        {"option 2 alone takes position 6", "", "-dB", "", false, {"-dB"}},
        {"a pdf reads only its own file", "", "", "", true,
         {"-dFirstPage=1", "-dLastPage=1", "--permit-file-read=/jobs/doc.pdf"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ini.PutString(IniMordaxOption1, c.option1);
        ini.PutString(IniMordaxOption2, c.option2);
        // A PDF version above 0 makes the document a PDF, which adds the page range and the
        // permission to read this one file.
        info.m_pdfVersion = c.pdf ? 1.5f : 0;
        auto rip = MakeRip();
        // The result is not looked at. The arguments are handed to the library whatever becomes of
        // the document, so these paths need not exist.
        rip->Run(c.pdf ? "/jobs/doc.pdf" : "/jobs/doc.eps", CDblRect(0, 0, 100, 100), 100, 100, 0, c.render);
        Args expected = base;
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(rip->GetArguments(), expected);
        // Compares what the library received as well as what the rip reports. An empty option must
        // leave no empty argument, which would show here as a pair of brackets with nothing
        // between them.
        std::string init = "init";
        for (const std::string& arg : expected) init += " [" + arg + "]";
        EXPECT_NE(fake.Log().find(init + "\n"), std::string::npos) << fake.Log();
        // The number is the revision that the fake library reports, and 10000 is one that the rip
        // accepts.
        fake.Reset(10000);
    }
}

TEST_F(EpsRipTest, ClampsTheModeAndNamesTheDevice) {
    auto rip = MakeRip();
    for (auto [mode, stored] : {std::pair{5, 2}, {-1, 0}, {1, 1}}) EXPECT_EQ(rip->SetMode(mode), stored);
    rip->SetMode(0);
    rip->Run("/jobs/doc.eps", CDblRect(0, 0, 1, 1), 1, 1, 0, "");
    EXPECT_EQ(rip->GetArguments()[4], "-sDEVICE=zelq1");
}

// Builds the expected text apart from the code under test. Resolution and size come in as finished
// text with six decimals, because the comparison goes character by character. Orientation and
// resolution appear twice, in the dictionary itself and in the procedure that sets them again.
std::string PageSetup(int w, int h, const char* res, const char* size, int orientation) {
    std::string t = "<<\r\n/HWSize [" + std::to_string(w) + " " + std::to_string(h) + "]\r\n/HWResolution [" + res +
                    "]\r\n/PageSize [" + size + "]\r\n\r\n/Orientation " + std::to_string(orientation) +
                    "\r\n/Policies <</PageSize 3>>\r\n/ViewerPreProcess {  systemdict begin\r\n"
                    "    dup length dict copy\r\n    dup /Orientation undef\r\n    dup /Orientation " +
                    std::to_string(orientation) + " put\r\n    dup /HWResolution undef\r\n    dup /HWResolution [" + res +
                    "] put\r\n  end }\r\n>> setpagedevice\r\n";
    return t;
}

// An EPS at the origin needs no scale text: 400 pixels over 200 points make 2 per point, and 2
// times 72 gives the resolution 144. An EPS away from the origin keeps 72, takes the pixel size as
// page size and is scaled and moved by PostScript. A PDF gets no scale text even when its box is
// moved. In the cases with orientation 3 the page is set up unturned, 400 by 200, for an output of
// 200 by 400.
TEST_F(EpsRipTest, PageSetupAndScaleFollowTheGeometry) {
    struct {
        const char* name;
        float epsf, pdf;
        CDblRect box;
        int w, h, rotation;
        std::string setup, scale;
    } const cases[] = {
        {"eps at the origin", 3.0f, 0, CDblRect(0, 0, 200, 100), 400, 200, 0,
         PageSetup(400, 200, "144.000000 144.000000", "200.000000 100.000000", 0), ""},
        {"eps away from the origin", 3.0f, 0, CDblRect(10, 20, 110, 220), 400, 800, 0,
         PageSetup(400, 800, "72.000000 72.000000", "400.000000 800.000000", 0),
         "400 100.000000 div 800 200.000000 div scale\r\n-10.000000 -20.000000 translate\r\n"},
        {"eps away from the origin, turned", 3.0f, 0, CDblRect(10, 20, 110, 220), 800, 400, 90,
         PageSetup(800, 400, "72.000000 72.000000", "800.000000 400.000000", 0),
         "800 200.000000 div 400 100.000000 div scale\r\n0 100.000000 translate\r\n-90 rotate\r\n"
         "-10.000000 -20.000000 translate\r\n"},
        {"eps at the origin, turned", 3.0f, 0, CDblRect(0, 0, 200, 100), 200, 400, 270,
         PageSetup(400, 200, "144.000000 144.000000", "200.000000 100.000000", 3), ""},
        {"pdf with a moved media box", 0, 1.4f, CDblRect(100, 200, 300, 300), 400, 200, 0,
         PageSetup(400, 200, "144.000000 144.000000", "200.000000 100.000000", 0), ""},
        {"pdf turned", 0, 1.4f, CDblRect(0, 0, 200, 100), 200, 400, 90,
         PageSetup(400, 200, "144.000000 144.000000", "200.000000 100.000000", 3), ""},
    };
    // The turned case can be followed by its corners, as the last operator acts first. (10,20)
    // moves to (0,0), stays there in the rotation, goes to (0,100) and is scaled by 4 to (0,400).
    // (110,220) becomes (100,200), then (200,-100), (200,0) and at last (800,0), so the box fills
    // the 800 by 400 output.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        info.m_epsfVersion = c.epsf;
        info.m_pdfVersion = c.pdf;
        auto rip = MakeRip();
        std::string setup, scale;
        rip->SendPageSetup(setup, c.box, c.w, c.h, c.rotation);
        rip->SendScale(scale, c.box, c.w, c.h, c.rotation);
        EXPECT_EQ(setup, c.setup);
        EXPECT_EQ(scale, c.scale);
    }
}

TEST_F(EpsRipTest, NumbersUseAPointWhateverTheLocale) {
    // A locale with a decimal comma, built for the test when the system has its source.
    TempDir locales;
    const std::string command = "localedef -i de_DE -f UTF-8 " + locales.file("de_DE.UTF-8") + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "no de_DE locale source";
    locale_t german;
    {
#ifdef __SANITIZE_ADDRESS__
        __lsan::ScopedDisabler keep;  // glibc keeps the LOCPATH search list for good
#endif
        // The variable is needed only while newlocale looks for the locale, and it is removed
        // again so that later code does not search there.
        setenv("LOCPATH", locales.path().c_str(), 1);
        german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", locale_t(0));
        unsetenv("LOCPATH");
    }
    ASSERT_NE(german, locale_t(0));
    // Changes the locale of this thread only.
    const locale_t old = uselocale(german);
    char probe[16];
    // Shows that the comma is really in force. Without this probe the test would also pass under a
    // locale that uses a point.
    snprintf(probe, sizeof probe, "%.1f", 1.5);
    std::string text;
    info.m_epsfVersion = 3.0f;
    MakeRip()->SendScale(text, CDblRect(0.5, 0, 100.5, 100), 100, 100, 0);
    // The old locale returns before the checks and before the German one is freed, because a
    // locale still in use must not be freed.
    uselocale(old);
    freelocale(german);
    EXPECT_STREQ(probe, "1,5") << "the test locale does not use a decimal comma";
    // The lower edge is 0, and a negated floating zero keeps its sign, so it prints as -0.000000.
    EXPECT_EQ(text, "100 100.000000 div 100 100.000000 div scale\r\n-0.500000 -0.000000 translate\r\n");
}

TEST_F(EpsRipTest, RunsAPostScriptDocumentStepByStep) {
    info.m_epsfVersion = 3.0f;
    const std::string doc = WriteFixture(dir, "doc.eps", "%!PS-Adobe-3.0 EPSF-3.0\n0 0 moveto\n");
    auto rip = MakeRip();
    EXPECT_EQ(rip->Run(doc.c_str(), CDblRect(0, 0, 100, 50), 200, 100, 0, ""), 0);
    // One 6 falls in the sending of this short document, and 7, the result notification of failed
    // runs, does not occur.
    EXPECT_EQ(box.Kinds(), "0 2 4 6 4 1");
    const std::string log = fake.Log();
    // Prolog file, the one processing text, the document, the trailer; then the stop.
    const std::string processing = "(Processing " + doc + "\\n) print flush\r\n";
    std::string setup = PageSetup(200, 100, "144.000000 144.000000", "100.000000 50.000000", 0);
    // Taken from the code under test, so this checks that the text is sent in its place, not what
    // it says.
    std::string erase;
    CEpsRip::SendEraseProc(erase);
    // Puts out the page when the document, like this one, has no showpage. The counting operator
    // leaves a count and true, or just false; -1 then replaces the missing count, so the page is
    // put out in that case too.
    const std::string trailer =
        "\r\n.currentshowpagecount {} {-1} ifelse 1 lt {1 true .outputpage} if\r\n(Done\\n) print flush\r\n";
    // The log holds the length of each text. The document has 24 + 11 = 35 bytes, and processing
    // line, page setup and erase procedure arrive as one text. The line feeds around the lengths
    // keep 35 from matching a part of a longer number.
    const std::string expected = "cont 9\ncont " + std::to_string(processing.size() + setup.size() + erase.size()) +
                                 "\ncont 35\ncont " + std::to_string(trailer.size()) + "\nend\nexit\n";
    EXPECT_NE(log.find(expected), std::string::npos) << log;
    EXPECT_FALSE(rip->IsLoaded());
}

TEST_F(EpsRipTest, RunsAPdfWithoutPrologAndCompletesItsRun) {
    info.m_pdfVersion = 1.7f;
    ini.PutString(IniMordaxProlog, "");  // not needed for a PDF
    auto rip = MakeRip();
    EXPECT_EQ(rip->Run("/jobs/doc.pdf", CDblRect(0, 0, 100, 50), 200, 100, 0, ""), 0);
    // There is no 6 here, unlike in the PostScript run: the document is not sent in blocks, the
    // library gets its path.
    EXPECT_EQ(box.Kinds(), "0 2 4 1");
    const std::string processing = "(Processing /jobs/doc.pdf\\n) print flush\r\n";
    const std::string setup = PageSetup(200, 100, "144.000000 144.000000", "100.000000 50.000000", 0);
    // 16 bytes fit the path as a PostScript string, 13 characters and two parentheses, with one
    // separator. The text behind it begins with the run that this string is for.
    const std::string expected = "cont " + std::to_string(processing.size() + setup.size()) + "\ncont 16\ncont " +
                                 std::to_string(std::string("run\r\n(Done\\n) print flush\r\n").size()) + "\nend\n";
    EXPECT_NE(fake.Log().find(expected), std::string::npos) << fake.Log();
}

// An empty box fails before notification 2 and before the library is used; the other failures come
// after 2 and before 4. Each sends 7 with its code and then 1, so the progress is closed in every
// case.
TEST_F(EpsRipTest, FailuresGiveTheirCodesAndAResultNotification) {
    const std::string doc = WriteFixture(dir, "doc.ps", "%!PS\n");
    struct {
        const char* name;
        CDblRect box;
        const char* prolog;
        bool missingProcSet;
        int cont;
        long revision;
        int code;
        const char* kinds;
    } const cases[] = {
        {"empty page box", CDblRect(0, 0, 0, 100), nullptr, false, 0, 10000, CEpsRip::ripEmptyPageBox, "0 7 1"},
        {"no prolog setting", CDblRect(0, 0, 10, 10), "", false, 0, 10000, CEpsRip::ripNoProlog, "0 2 7 1"},
        {"missing prolog", CDblRect(0, 0, 10, 10), "/nonexistent/prolog.ps", false, 0, 10000, CEpsRip::ripNoProlog,
         "0 2 7 1"},
        {"missing procset", CDblRect(0, 0, 10, 10), nullptr, true, 0, 10000, CEpsRip::ripNoProcSet, "0 2 7 1"},
        {"wrong revision", CDblRect(0, 0, 10, 10), nullptr, false, 0, 9000, CGsDll::gsWrongRevision, "0 2 7 1"},
        {"interpreter error", CDblRect(0, 0, 10, 10), nullptr, false, -100, 10000, -100, "0 2 7 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.Reset(c.revision);
        fake.SetResults(0, c.cont);
        box.notes.clear();
        // A null entry keeps the valid prolog, while an empty text takes the setting away.
        if (c.prolog) ini.PutString(IniMordaxProlog, c.prolog);
        // The Brush setting stays in the ini file for the later cases, so the list of needed
        // procsets is what makes the case and has to be emptied each time.
        info.m_neededProcSets.clear();
        if (c.missingProcSet) {
            ini.PutString(IniProcSets, "Brush 1 0", "nothing.ps");
            info.m_neededProcSets.push_back(CDscResource("Brush", 1, 0));
        }
        auto rip = MakeRip();
        EXPECT_EQ(rip->Run(doc.c_str(), c.box, 10, 10, 0, ""), c.code);
        EXPECT_EQ(box.Kinds(), c.kinds);
        EXPECT_EQ(box.OfKind(PRGNFY_RESULT).at(0).arg1, c.code);
        EXPECT_FALSE(rip->IsLoaded());
        if (c.code == CEpsRip::ripEmptyPageBox) {
            EXPECT_EQ(fake.Log(), "") << "the library is not touched";
        }
        // The settings outlive the case, and without a valid prolog the later cases would stop
        // with ripNoProlog instead of their own codes.
        ini.PutString(IniMordaxProlog, WriteFixture(dir, "prolog.ps", "% prolog\n").c_str());
    }
}

TEST_F(EpsRipTest, ACancelledRunSendsNoResult) {
    // 5005 bytes need three blocks of 2048. The second poll answers 1, so the run is stopped
    // before the whole document has been sent.
    const std::string doc = WriteFixture(dir, "doc.ps", "%!PS\n" + std::string(5000, ' '));
    box.pollAnswers = {0, 1};
    auto rip = MakeRip();
    EXPECT_EQ(rip->Run(doc.c_str(), CDblRect(0, 0, 10, 10), 10, 10, 0, ""), CGsRunner::gsCancelled);
    // The two 6 are the two polls. The 4 and the 1 behind them show that a cancelled run still
    // closes its progress, only without a 7.
    EXPECT_EQ(box.Kinds(), "0 2 4 6 6 4 1");
    // The last execute succeeded, so the execution is ended before the stop.
    EXPECT_NE(fake.Log().find("cont 2048\nend\nexit\n"), std::string::npos) << fake.Log();
}

TEST(PsText, StringsHoldAnyPathByteForByte) {
    struct {
        const char* text;
        const char* ps;
    } const cases[] = {
        {"/a/b.eps", "(/a/b.eps)"},
        {"a)b", "(a\\)b)"},
        {"C:\\x(1)", "(C:\\\\x\\(1\\))"},
        {"line\nend\r", "(line\\012end\\015)"},
        {"", "()"},
    };
    for (const auto& c : cases) {
        std::string out;
        // Parentheses and backslashes get a backslash in front. Line ends are written as octal
        // codes, because an interpreter reads a bare CR inside a string as a line feed.
        AppendPsString(out, c.text);
        EXPECT_EQ(out, c.ps);
    }
}

}  // namespace

namespace {

// A progress box that, at the first poll, tries what an operator could do from a window that pumps
// events: start another rip.
class ReentrantBox : public RecordingBox {
public:
    long OnNotify(PrgNfyHdr* header) override {
        if (header->kind == PRGNFY_POLL && !tried) {
            // Set before the second run, so that a later poll does not start another one.
            tried = true;
            CEpsRip second(info);
            second.SetSettings(settings);
            secondResult = second.Run(path.c_str(), CDblRect(0, 0, 10, 10), 10, 10, 0, "");
            // Asked while the second rip still exists, so its address cannot belong to another
            // object. The refused rip must not have made itself the current one.
            secondStillCurrent = CGsDll::GetCurrent() != &second;
        }
        // The poll is still recorded and answered as usual, so the sequence of kinds can be
        // compared with that of an undisturbed run.
        return RecordingBox::OnNotify(header);
    }
    const CDscInfo* info = nullptr;
    CIniFile* settings = nullptr;
    std::string path;
    bool tried = false;
    int secondResult = 0;
    bool secondStillCurrent = false;
};

TEST_F(EpsRipTest, ASecondRipCannotStartWhileOneRuns) {
    const std::string doc = WriteFixture(dir, "doc.ps", "%!PS\n");
    ReentrantBox reentrant;
    reentrant.info = &info;
    reentrant.settings = &ini;
    reentrant.path = doc;
    CProgress reentrantProgress(&reentrant);
    auto rip = MakeRip();
    rip->SetProgress(&reentrantProgress);
    // The refused attempt must not harm the running rip: it ends with 0 and sends the same
    // notifications as the step test.
    EXPECT_EQ(rip->Run(doc.c_str(), CDblRect(0, 0, 10, 10), 10, 10, 0, ""), 0);
    EXPECT_TRUE(reentrant.tried);
    EXPECT_EQ(reentrant.secondResult, CGsDll::gsAlreadyStarted);
    EXPECT_TRUE(reentrant.secondStillCurrent) << "the running rip keeps the callback";
    EXPECT_EQ(reentrant.Kinds(), "0 2 4 6 4 1");
    // The mark of a running rip is gone after the end, otherwise no later rip could start.
    EXPECT_FALSE(CEpsRip::IsRipping());
}

}  // namespace
