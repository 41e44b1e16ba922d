// The interpreter console's logic without widgets: the bar of the two phases, output pieces, texts
// by result code, the low-space threshold and the free-space check's throttle.
#include "postscript/interpreter_console_presenter.h"

#include <map>

#include <gtest/gtest.h>

#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/message_service.h"
#include "tests/support/program_bundle.h"
#include "tests/support/temp_dir.h"

namespace {

// Keeps the last text for each control id but the full history of bar values, output pieces and
// warnings, so a test can check both the final state and the order of calls.
class FakeView : public IInterpreterConsoleView {
public:
    void SetText(UINT id, const CString& text) override { texts[id] = text.str(); }
    void SetBar(int percent) override { bars.push_back(percent); }
    void AppendOutput(const CString& piece) override { pieces.push_back(piece.str()); }
    void ShowLowSpaceWarning(bool show) override { warnings.push_back(show); }
    void SetCancelCaption(const CString& caption) override { cancelCaption = caption.str(); }
    void Beep() override { ++beeps; }
    // The count goes up before the callback runs, so onPump sees the number of the pump it is in.
    // A result of true means the program is quitting; quitAtPump 0 turns that off, and 2 makes the
    // second and later calls answer true.
    bool PumpMessages(bool wait) override {
        ++pumps;
        if (wait) ++waits;
        if (onPump) onPump();
        return quitAtPump != 0 && pumps >= quitAtPump;
    }
    std::map<UINT, std::string> texts;
    std::vector<int> bars;
    std::vector<std::string> pieces;
    std::vector<bool> warnings;
    std::string cancelCaption;
    int beeps = 0, pumps = 0, waits = 0, quitAtPump = 0;
    std::function<void()> onPump;
};

// Expected texts come from the string resources instead of being spelled out, so rewording a
// message does not break these tests. SetUp has to add the program bundle before this is called.
std::string Loaded(UINT id) {
    CString text;
    AfxLoadString(id, text);
    return text.str();
}

class PresenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
        settings.PutString(IniRasterFolder, "/raster");
        presenter.SetUserSettings(&settings);
        presenter.SetTempFolder("/tmp-folder");
        // The presenter reads this member as its clock, so a test moves time by changing now, in
        // milliseconds.
        presenter.SetClock([this] { return now; });
        // Counts failed queries too. A folder that is not in the map answers false, which is how a
        // test makes one unreadable.
        presenter.SetFreeSpace([this](const char* path, uint64_t& bytes) {
            ++queries;
            auto it = space.find(path);
            if (it == space.end()) return false;
            bytes = it->second;
            return true;
        });
    }
    FakeView view;
    TempDir dir;
    // Declared after dir because its path is built from it, and before the presenter, which is
    // given a pointer to it and is destroyed first.
    CIniFile settings{dir.file("QvUser.ini").c_str()};
    // The 50 is the percentage of the bar that belongs to sending the file; the rows get the rest.
    // The last argument turns the free-space check on.
    CInterpreterConsolePresenter presenter{view, 50, true};
    int64_t now = 100000;
    int queries = 0;
    std::map<std::string, uint64_t> space = {{"/raster", uint64_t(10) << 30}, {"/tmp-folder", uint64_t(10) << 30}};
};

TEST_F(PresenterTest, FileAndRowPhasesShareTheBar) {
    presenter.OnNotifyFileProgress("/a.ps", 0, 1000);
    EXPECT_EQ(view.texts[IDC_CONSOLE_STATUS], Loaded(IDS_CONSOLE_SENDING));
    EXPECT_EQ(view.texts[IDC_CONSOLE_TOTAL], "of 1000 bytes");
    // Half the file in a phase worth 50 percent: 500 / 1000 * 50 = 25.
    presenter.OnNotifyFileProgress("/a.ps", 500, 1000);
    EXPECT_EQ(presenter.GetBar(), 25);
    EXPECT_EQ(view.texts[IDC_CONSOLE_COUNT], "500");
    presenter.OnNotifyRowsStart();
    EXPECT_EQ(view.texts[IDC_CONSOLE_STATUS], Loaded(IDS_CONSOLE_RENDERING));
    // The row phase starts where the file phase ends: 50 + 300 / 600 * 50 = 75.
    presenter.OnNotifyRows("/a.ps", 300, 600);
    EXPECT_EQ(presenter.GetBar(), 75);
    EXPECT_EQ(view.texts[IDC_CONSOLE_TOTAL], "of 600 rows");
    EXPECT_EQ(view.texts[IDC_CONSOLE_COUNT], "300");
    // File progress after the rows began no longer moves the bar.
    presenter.OnNotifyFileProgress("/a.ps", 1000, 1000);
    EXPECT_EQ(presenter.GetBar(), 75);
    EXPECT_EQ(view.texts[IDC_CONSOLE_COUNT], "300");
}

TEST_F(PresenterTest, APdfGivesTheRowPhaseTheWholeBarAndNoRowTotalKeepsIt) {
    // With no file total there is nothing to divide by, so neither the total nor the bar is sent
    // to the view. The share drops to 0 and the rows then span the whole bar: 30 of 120 gives 25.
    presenter.OnNotifyFileProgress("/a.pdf", 0, 0);
    EXPECT_EQ(presenter.GetShare(), 0);
    EXPECT_EQ(view.texts.count(IDC_CONSOLE_TOTAL), 0u);
    EXPECT_TRUE(view.bars.empty());
    presenter.OnNotifyRows("/a.pdf", 30, 120);
    EXPECT_EQ(presenter.GetBar(), 25);
    // A row total of 0 leaves the bar at its last value, and just the count changes.
    presenter.OnNotifyRows("/a.pdf", 10, 0);
    EXPECT_EQ(presenter.GetBar(), 25);
    EXPECT_EQ(view.texts[IDC_CONSOLE_COUNT], "10");
}

TEST_F(PresenterTest, OutputGoesInPiecesOf79WithCrBeforeLf) {
    // The limit of 79 counts incoming characters, before a CR is added: 78 letters and a line feed
    // are 79 characters and stay one piece, though 80 reach the view. 200 characters split into
    // 79, 79 and 42.
    struct {
        std::string text;
        std::vector<std::string> pieces;
    } const cases[] = {
        {std::string(200, 'x'), {std::string(79, 'x'), std::string(79, 'x'), std::string(42, 'x')}},
        {"ab\ncd", {"ab\r\ncd"}},
        {std::string(78, 'y') + "\n", {std::string(78, 'y') + "\r\n"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        view.pieces.clear();
        // The return value is the number of bytes taken in, not shown: "ab\ncd" answers 5 although
        // the view gets 6.
        EXPECT_EQ(presenter.OnNotifyOutput(c.text.data(), int(c.text.size())), long(c.text.size()));
        EXPECT_EQ(view.pieces, c.pieces);
    }
}

TEST_F(PresenterTest, ResultsShowTheirTextAndWaitForClose) {
    struct {
        int code;
        std::string text;
        size_t boxes;
    } const cases[] = {
        {7, Loaded(IDS_CONSOLE_EMPTY_PAGE), 0},
        {9, "The rip failed (code 9).", 0},
        {1, "The interpreter library could not be used (code 1).", 0},
        {3, Loaded(IDS_CONSOLE_WRONG_REVISION), 0},
        {8, Loaded(IDS_CONSOLE_NO_FILE), 0},
        {-100, "The interpreter reported error -100.", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Each case needs its own presenter, because OnCancel leaves a flag set that would make
        // the next result return without waiting.
        FakeView v;
        CInterpreterConsolePresenter p(v, 50, true);
        p.SetUserSettings(&settings);
        p.SetTempFolder("/tmp-folder");
        // The raster folder answers with too little space and the temp folder with a failure, so
        // the case with code -100 gets one box of each sort. The other codes ask nothing even
        // though space is low.
        p.SetFreeSpace([](const char* path, uint64_t& bytes) {
            bytes = 1 << 20;  // 1 MB: low in both folders
            return std::string(path) == "/raster";
        });
        // OnNotifyResult keeps pumping until it is cancelled or told to quit. Without this
        // callback the loop would not end; cancelling in the third pump gives the three waits
        // expected below.
        v.onPump = [&] {
            if (v.pumps == 3) p.OnCancel();  // the operator presses Close
        };
        CMessageRecorder recorder;
        recorder.AcknowledgeOkBoxes(true);
        CScopedMessageService scope(recorder);
        EXPECT_EQ(p.OnNotifyResult(c.code), 0);
        EXPECT_EQ(v.texts[IDC_CONSOLE_STATUS], c.text);
        EXPECT_EQ(v.beeps, 1);
        EXPECT_EQ(v.cancelCaption, "Close");
        EXPECT_EQ(v.waits, 3);
        // Has to stop the test on a mismatch, since the next lines index the recorded boxes.
        ASSERT_EQ(recorder.AskedCount(), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(recorder.Asked()[0].stringId, unsigned(IDS_CONSOLE_LOW_RASTER_SPACE));
            EXPECT_EQ(recorder.Asked()[1].stringId, unsigned(IDS_CONSOLE_NO_TEMP_FOLDER));
        }
    }
}

TEST_F(PresenterTest, AQuitEndsTheWaitAndAnswersThePoll) {
    // The first poll pumps once and answers 0; the second gets the quit, sets the cancel flag and
    // answers 1.
    view.quitAtPump = 2;
    EXPECT_EQ(presenter.OnNotifyPoll(), 0);
    EXPECT_EQ(presenter.OnNotifyPoll(), 1);
    EXPECT_TRUE(presenter.IsCancelled());
    EXPECT_EQ(presenter.OnNotifyResult(5), 0) << "returns at once: the flag is set";
}

TEST_F(PresenterTest, OneThresholdOf50MegabytesForTheWarningAndTheBoxes) {
    // 50 * 1024 * 1024 = 52428800. The comparison is strict: exactly the limit gives no warning,
    // one byte less does.
    const uint64_t limit = CInterpreterConsolePresenter::kLowSpaceBytes;
    EXPECT_EQ(limit, 52428800u);
    struct {
        uint64_t raster;
        bool warning;
    } const cases[] = {{limit, false}, {limit - 1, true}, {uint64_t(51200) * 1024 + 1, false}};
    for (const auto& c : cases) {
        space["/raster"] = c.raster;
        // Forced, because the clock stands still between the cases and the throttle would
        // otherwise skip the check.
        presenter.CheckFreeSpace(true);
        EXPECT_EQ(view.warnings.back(), c.warning) << c.raster;
        CMessageRecorder recorder;
        recorder.AcknowledgeOkBoxes(true);
        CScopedMessageService scope(recorder);
        presenter.WarnFreeSpace();
        EXPECT_EQ(recorder.AskedCount(), c.warning ? 1u : 0u) << c.raster;
    }
    space.erase("/tmp-folder");
    presenter.CheckFreeSpace(true);
    EXPECT_TRUE(view.warnings.back()) << "an unreadable folder counts as full";
}

TEST_F(PresenterTest, TheFreeSpaceCheckRunsAtMostEvery5Seconds) {
    presenter.SetSizeFormat("%1 free");
    // The first notification checks at once and queries both folders, hence two queries for each
    // check.
    presenter.OnNotifyFileProgress("/a.ps", 0, 10);
    EXPECT_EQ(queries, 2);
    EXPECT_EQ(view.texts[IDC_CONSOLE_RASTER_SPACE], "10.0 GB free");
    // 4999 ms after the last check is too early; one more makes 5000 and the check runs. Rows and
    // file progress share the same throttle, so either kind can trigger it.
    now += 4999;
    presenter.OnNotifyFileProgress("/a.ps", 5, 10);
    EXPECT_EQ(queries, 2);
    now += 1;
    presenter.OnNotifyRows("/a.ps", 1, 10);
    EXPECT_EQ(queries, 4);
    presenter.CheckFreeSpace(true);
    EXPECT_EQ(queries, 6) << "forced";

    FakeView quiet;
    // With watching turned off, even a forced check asks for no folder.
    CInterpreterConsolePresenter unwatched(quiet, 50, false);
    int asked = 0;
    unwatched.SetFreeSpace([&](const char*, uint64_t&) { return ++asked, true; });
    unwatched.CheckFreeSpace(true);
    EXPECT_EQ(asked, 0);
}

TEST_F(PresenterTest, DispatchesNotificationsByKind) {
    // One header serves all the steps, so fields set for an earlier kind stay in it. The answer of
    // OnNotify is that of the handler: 3 bytes taken for the output, 1 for a poll after the
    // cancel.
    PrgNfyHdr h;
    h.kind = PRGNFY_INIT;
    EXPECT_EQ(presenter.OnNotify(h), 0);
    EXPECT_EQ(view.texts[IDC_CONSOLE_STATUS], Loaded(IDS_CONSOLE_STARTING));
    h.kind = PRGNFY_OUTPUT;
    h.text = "abc";
    h.arg1 = 3;
    EXPECT_EQ(presenter.OnNotify(h), 3);
    h.kind = PRGNFY_POLL;
    presenter.OnCancel();
    EXPECT_EQ(presenter.OnNotify(h), 1);
}

}  // namespace
