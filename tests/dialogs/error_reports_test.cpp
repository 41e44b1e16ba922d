/*
 * Checks which message box belongs to which error code, first as data and then as shown. The table
 * tests call the builder functions, which return a CErrorBox without showing it, and pass each row
 * to Check, which compares text id, inserts, type, help id and the ask flag. The ShownReports
 * tests go one step further: they call the Report functions with the program's language bundle
 * loaded and a recorder in place of real boxes. There the finished texts, the buttons and the
 * effect of the answers are checked.
 */
#include "dialogs/error_reports.h"

#include "platform/base/res_chain.h"
#include "tests/support/program_bundle.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr unsigned kExcl = MB_OK | MB_ICONEXCLAMATION;
constexpr unsigned kAsk = MB_YESNO | MB_ICONEXCLAMATION;
constexpr unsigned kInfo = MB_OK | MB_ICONINFORMATION;
// A marker that Check replaces by the row's textId. It cannot be 0, because 0 is itself an
// expected value for boxes without help.
constexpr unsigned kOwn = ~0u;  // help context = the string id

struct Row {
    const char* what;
    // A function and not a finished box, so the box is built inside Check, under the trace that
    // names the row.
    std::function<CErrorBox()> build;
    unsigned textId;           // 0: fixed text
    std::vector<CString> inserts;
    CString fixedOrLead;       // the fixed text, or the lead line of a string box
    unsigned type;
    unsigned help;
    // Left out in most rows; the rows that expect a yes/no question set it together with kAsk.
    bool ask = false;
};

void Check(const Row& row) {
    SCOPED_TRACE(row.what);
    const CErrorBox box = row.build();
    // A box that is not shown ends the check of this row only, and the caller's loop goes on.
    // Codes that must show nothing are therefore tested outside the tables.
    ASSERT_TRUE(box.show);
    EXPECT_EQ(box.textId, row.textId);
    EXPECT_EQ(box.inserts, row.inserts);
    // A textId of 0 means the whole message is in fixedText. Otherwise fixedOrLead is the line in
    // front of the string: "e505" expects string 61728 with the lead "/j/a.job".
    if (row.textId == 0) EXPECT_STREQ(box.fixedText.c_str(), row.fixedOrLead.c_str());
    else EXPECT_STREQ(box.lead.c_str(), row.fixedOrLead.c_str());
    EXPECT_EQ(box.type, row.type);
    EXPECT_EQ(box.helpId, row.help == kOwn ? row.textId : row.help);
    EXPECT_EQ(box.ask, row.ask);
}

// The values all differ, so a row shows which name its code picks: 211 takes the .icc path and 212
// the .dns path. They are assigned by position, so their order must follow the members of
// CInkjetNames.
CInkjetNames Named() {
    return {"Jet 9000", "Diffusion", "/p/profiles/jet.icc", "/p/dens/jet.dns", "SPOOLDRV.DLL", "lpt1"};
}

TEST(ErrorReports, TagFileWarningsAndErrors) {
    auto w = [](int c) { return [c] { return TagFileWarningBox(c, "a.job"); }; };
    // The code and the read flag are captured by value because the inner lambda runs after this
    // call has returned. The flag chooses between two strings for 502 and 504: 502 gives 61731 for
    // reading and 61732 for writing.
    auto e = [](int c, bool r) { return [c, r] { return TagFileErrorBox(c, "/j/a.job", r); }; };
    const Row rows[] = {
        {"w4", w(4), 16394, {"a.job"}, "", kInfo, kOwn},
        {"w5", w(5), 16393, {"a.job"}, "", kInfo, kOwn},
        {"w6", w(6), 16396, {"a.job"}, "", kInfo, kOwn},
        {"w7", w(7), 0, {}, "a.job\nTagFile Warning [7].", kInfo, 0},
        {"e501", e(501, true), 61729, {"/j/a.job"}, "", kExcl, kOwn},
        {"e502 read", e(502, true), 61731, {"/j/a.job"}, "", kExcl, kOwn},
        {"e502 write", e(502, false), 61732, {"/j/a.job"}, "", kExcl, kOwn},
        {"e503", e(503, false), 61730, {}, "", kExcl, kOwn},
        {"e504 read", e(504, true), 61733, {"/j/a.job"}, "", kExcl, kOwn},
        {"e504 write", e(504, false), 61734, {"/j/a.job"}, "", kExcl, kOwn},
        {"e505", e(505, true), 61728, {}, "/j/a.job", kExcl, kOwn},
        {"e506", e(506, true), 16392, {"/j/a.job"}, "", kExcl, kOwn},
        {"e507", e(507, true), 0, {}, "/j/a.job\nTagFile Error [507].", kExcl, 0},
        {"e508", e(508, true), 61706, {}, "", kExcl, kOwn},
    };
    for (const Row& row : rows) Check(row);
}

TEST(ErrorReports, InkjetErrorsNameTheDeviceOrAPlaceholder) {
    auto n = [](int c) { return [c] { return InkjetErrorBox(c, Named()); }; };
    // Names left at their defaults, so the box must fall back to a placeholder in brackets such as
    // "(Port)".
    auto u = [](int c) { return [c] { return InkjetErrorBox(c, CInkjetNames()); }; };
    // 211 shows the whole profile path, but 901 to 903 show just the file name "jet.icc". 906 has
    // a string of its own and yet no help, and a code without a string, such as 219, puts its
    // number in a fixed text.
    const Row rows[] = {
        {"201", n(201), 61706, {}, "", kExcl, kOwn},
        {"202", n(202), 16402, {"Jet 9000"}, "", kExcl, kOwn},
        {"208 unnamed", u(208), 16402, {"(Inkjet)"}, "", kExcl, kOwn},
        {"204", n(204), 16402, {"Diffusion"}, "", kExcl, kOwn},
        {"209 unnamed", u(209), 16402, {"(Dithering)"}, "", kExcl, kOwn},
        {"211", n(211), 16403, {"/p/profiles/jet.icc"}, "", kExcl, kOwn},
        {"212", n(212), 16403, {"/p/dens/jet.dns"}, "", kExcl, kOwn},
        {"214", n(214), 16402, {"SPOOLDRV.DLL"}, "", kExcl, kOwn},
        {"215 unnamed", u(215), 16402, {"(Output Channel)"}, "", kExcl, kOwn},
        {"217", n(217), 16404, {}, "", kExcl, kOwn},
        {"218", n(218), 16405, {"lpt1"}, "", kExcl, kOwn},
        {"218 unnamed", u(218), 16405, {"(Port)"}, "", kExcl, kOwn},
        {"223", n(223), 16433, {"/p/dens/jet.dns"}, "", kExcl, kOwn},
        {"901", n(901), 16415, {"jet.icc"}, "", kExcl, kOwn},
        {"902", n(902), 16416, {"jet.icc", "902"}, "", kExcl, kOwn},
        {"903", n(903), 16416, {"jet.icc", "903"}, "", kExcl, kOwn},
        {"906", n(906), 16434, {}, "", kExcl, 0},
        {"other", n(219), 0, {}, "Inkjet Error [219].", kExcl, 0},
    };
    for (const Row& row : rows) Check(row);
}

TEST(ErrorReports, PrintWarningsAskOrInform) {
    // Captures the pointer and not the characters, which works because the callers pass string
    // literals.
    auto p = [](int c, const char* t = "img.tif") { return [c, t] { return PrintWarningBox(c, t); }; };
    std::vector<Row> rows;
    // These codes share one string and are told apart by the second insert: code 5 gives
    // {"img.tif", "5"}.
    for (int c : {1, 2, 5, 6, 7, 8}) rows.push_back({"img", p(c), 16406, {"img.tif", FormatString("%d", c)}, "", kAsk, kOwn, true});
    rows.push_back({"4", p(4), 16394, {"img.tif"}, "", kAsk, kOwn, true});
    // Out of memory is the same message from whichever range the code comes, and it is stated, not
    // asked.
    for (int c : {11, 107, 201, 303, 601}) rows.push_back({"memory", p(c), 61706, {}, "", kExcl, kOwn});
    rows.push_back({"12", p(12), 16407, {"img.tif"}, "", kAsk, kOwn, true});
    rows.push_back({"13", p(13), 16438, {"img.tif"}, "", kAsk, kOwn, true});
    rows.push_back({"101", p(101), 16410, {}, "", kExcl, kOwn});
    for (int c : {102, 108}) rows.push_back({"ps", p(c), 16408, {"img.tif", FormatString("%d", c)}, "", kAsk, kOwn, true});
    for (int c : {105, 109, 110, 111}) rows.push_back({"rip", p(c), 16409, {"img.tif", FormatString("%d", c)}, "", kAsk, kOwn, true});
    rows.push_back({"106", p(106), 16411, {}, "", kAsk, kOwn, true});
    rows.push_back({"202", p(202, ""), 16402, {"(Inkjet)"}, "", kExcl, kOwn});
    rows.push_back({"208", p(208, "Jet"), 16402, {"Jet"}, "", kExcl, kOwn});
    rows.push_back({"204", p(204, ""), 16402, {"(Dithering)"}, "", kExcl, kOwn});
    // Unlike the device and dithering codes above, a missing colour or density file leaves the
    // choice to the operator. The same codes in InkjetErrorBox just inform.
    rows.push_back({"211", p(211, ""), 16403, {"(Color)"}, "", kAsk, kOwn, true});
    rows.push_back({"212", p(212, ""), 16403, {"(Density)"}, "", kAsk, kOwn, true});
    rows.push_back({"214 empty", p(214, ""), 16402, {"(Output Channel)"}, "", kExcl, kOwn});
    rows.push_back({"215 text", p(215, "out.so"), 16402, {"out.so"}, "", kExcl, kOwn});
    rows.push_back({"217", p(217), 16404, {}, "", kExcl, kOwn});
    rows.push_back({"218", p(218, ""), 16405, {"(Port)"}, "", kAsk, kOwn, true});
    // Same fixed text as the unknown code 999 below, but with an OK button instead of the
    // question.
    rows.push_back({"221", p(221), 0, {}, "Print Warning #221 (img.tif)", kExcl, 0});
    rows.push_back({"223", p(223), 16433, {"img.tif"}, "", kAsk, kOwn, true});
    rows.push_back({"602", p(602), 16412, {}, "", kExcl, kOwn});
    for (int c : {901, 902, 903}) rows.push_back({"link", p(c), 16416, {"", FormatString("%d", c)}, "", kExcl, kOwn});
    rows.push_back({"906", p(906), 16434, {}, "", kExcl, 0});
    rows.push_back({"999", p(999), 0, {}, "Print Warning #999 (img.tif)", kAsk, 0, true});
    for (const Row& row : rows) Check(row);
    // Code 0 means no warning. It is checked here because Check demands a box that is shown.
    EXPECT_FALSE(PrintWarningBox(0, "x").show);
}

TEST(ErrorReports, ImageTiffColourTextAppAndFileDialog) {
    auto i = [](int c) { return [c] { return ImgErrorBox(c, "a.tif"); }; };
    std::vector<Row> rows;
    // The strings match those of the print warnings, but an image error does not ask whether to go
    // on, so the type is kExcl and ask stays false.
    for (int c : {1, 2, 5, 6, 7, 8}) rows.push_back({"img", i(c), 16406, {"a.tif", FormatString("%d", c)}, "", kExcl, kOwn});
    rows.push_back({"4", i(4), 16394, {"a.tif"}, "", kExcl, kOwn});
    // The help id differs from the text id here, so it is written out instead of kOwn.
    rows.push_back({"9", i(9), 16442, {}, "a.tif", kExcl, 61728});
    for (int c : {11, 107}) rows.push_back({"mem", i(c), 61706, {}, "", kExcl, kOwn});
    rows.push_back({"12", i(12), 16407, {"a.tif"}, "", kExcl, kOwn});
    rows.push_back({"13", i(13), 16438, {"a.tif"}, "", kExcl, kOwn});
    rows.push_back({"101", i(101), 16410, {}, "", kExcl, kOwn});
    for (int c : {102, 108}) rows.push_back({"ps", i(c), 16408, {"a.tif", FormatString("%d", c)}, "", kExcl, kOwn});
    for (int c : {105, 109, 110, 111}) rows.push_back({"rip", i(c), 16409, {"a.tif", FormatString("%d", c)}, "", kExcl, kOwn});
    rows.push_back({"106", i(106), 16411, {}, "", kExcl, kOwn});
    // Numbers without a string of their own, including gaps inside the known ranges. Code 0 is
    // among them: it shows a box here, while PrintWarningBox and FileDialogErrorBox show none for
    // 0.
    for (int c : {0, 3, 10, 103, 112}) rows.push_back({"other", i(c), 0, {}, FormatString("a.tif\nImg Error #%d", c), kExcl, 0});
    rows.push_back({"t401", [] { return TiffExportErrorBox(401, "o.tif"); }, 16395, {"o.tif"}, "", kExcl, kOwn});
    rows.push_back({"t402", [] { return TiffExportErrorBox(402, "o.tif"); }, 61706, {}, "", kExcl, kOwn});
    rows.push_back({"t403", [] { return TiffExportErrorBox(403, "o.tif"); }, 61730, {}, "", kExcl, kOwn});
    rows.push_back({"t404", [] { return TiffExportErrorBox(404, "o.tif"); }, 0, {}, "o.tif\nTIFF Export Error [404].", kExcl, 0});
    rows.push_back({"c901", [] { return ColorMatchingErrorBox(901, "p.icc"); }, 16415, {"p.icc"}, "", kExcl, kOwn});
    rows.push_back({"c902", [] { return ColorMatchingErrorBox(902, "p.icc"); }, 16416, {"p.icc", "902"}, "", kExcl, kOwn});
    // Has its own string here but opens the help of 16416, the string that the inkjet errors and
    // print warnings use for 903.
    rows.push_back({"c903", [] { return ColorMatchingErrorBox(903, "p.icc"); }, 16429, {"p.icc"}, "", kExcl, 16416});
    rows.push_back({"c906", [] { return ColorMatchingErrorBox(906, "p.icc"); }, 16434, {}, "", kExcl, 0});
    rows.push_back({"c900", [] { return ColorMatchingErrorBox(900, "p.icc"); }, 0, {}, "p.icc\nColor Matching Error [900].", kExcl, 0});
    rows.push_back({"text", [] { return TextErrorBox("bad line"); }, 61728, {}, "bad line", kExcl, 61728});
    rows.push_back({"app", [] { return AppErrorBox("no memory", "QvUi7"); }, 16391, {"no memory", "QvUi7"}, "", MB_OK | MB_ICONSTOP, kOwn});
    rows.push_back({"fd12291", [] { return FileDialogErrorBox(12291); }, 16390, {}, "", kInfo, kOwn});
    rows.push_back({"fd3", [] { return FileDialogErrorBox(3); }, 0, {}, "File Dialog Error [3].", kExcl, 0});
    for (const Row& row : rows) Check(row);
    // Two image codes that stay silent; the numbers around them, such as 13, do show a box.
    for (int c : {14, 15}) EXPECT_FALSE(ImgErrorBox(c, "a.tif").show);
    EXPECT_FALSE(FileDialogErrorBox(0).show);
}

class ShownReports : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
    }
    // Must be declared before scope, which refers to it and so has to be destroyed first.
    CMessageRecorder recorder;
    CScopedMessageService scope{recorder};
};

TEST_F(ShownReports, PrintWarningAnswersDecideWhetherPrintingStops) {
    // TRUE means that printing goes on. Code 0 returns it without asking anything.
    EXPECT_TRUE(ReportPrintWarning(0, "x"));
    EXPECT_EQ(recorder.AskedCount(), 0u);

    // The answers are used up in the order of the three calls below. No to 999 stops printing, Yes
    // to 12 continues, and OK to 221 continues as well, since that box offers no choice.
    recorder.Answer(IDNO).Answer(IDYES).Answer(IDOK);
    EXPECT_FALSE(ReportPrintWarning(999, "poster.tif"));
    EXPECT_TRUE(ReportPrintWarning(12, "poster.tif"));
    EXPECT_TRUE(ReportPrintWarning(221, "poster.tif"));
    const auto asked = recorder.Asked();
    ASSERT_EQ(asked.size(), 3u);
    // For a box that asks, the question in string 16398 follows the message after an empty line.
    EXPECT_STREQ(asked[0].text.c_str(), ("Print Warning #999 (poster.tif)\n\n" + LoadResString(16398)).c_str());
    EXPECT_EQ(asked[0].Buttons(), unsigned(MB_YESNO));
    EXPECT_STREQ(asked[1].text.c_str(),
                 ("The image poster.tif has a format that cannot be read.\n\n" + LoadResString(16398)).c_str());
    EXPECT_EQ(asked[2].Buttons(), unsigned(MB_OK));
}

TEST_F(ShownReports, TextsAreFilledFromTheLanguageBundle) {
    // Answers boxes that have just an OK button, so no answers need to be queued here.
    recorder.AcknowledgeOkBoxes(true);
    ReportTagFileError(505, "/j/a.job", TRUE);
    ReportImgError(102, "a.ps");
    // Neither this call nor the next shows a box, which is why two messages are recorded for four
    // calls.
    ReportImgError(14, "a.ps");
    ReportFileDialogError(0);
    const auto asked = recorder.Asked();
    ASSERT_EQ(asked.size(), 2u);
    // The lead line and the string are joined by a single line break, not by the empty line that
    // precedes a question.
    EXPECT_STREQ(asked[0].text.c_str(), ("/j/a.job\n" + LoadResString(61728)).c_str());
    EXPECT_EQ(asked[0].helpId, 61728u);
    EXPECT_STREQ(asked[1].text.c_str(), "The PostScript file a.ps could not be read (error 102).");
    EXPECT_EQ(asked[1].helpId, 16408u);
}

}  // namespace
