/*
 * Drives CSheetPrintRun with fake images, fake writers and a fake device, and judges it by the
 * calls they record and the rows they receive. These fakes share one Trace, so the order of steps
 * across them can be checked; the device also keeps the pushed rows, and RecordingIni the saved
 * settings. A test places images, arms faults and calls Print, which sends the image rows through
 * writers to the device. Writers get their names and faults in order of creation, so those lists
 * must be filled before Print. Log() closes the print log to read it, so it comes after the last
 * Print.
 */
#include "output/sheet_print_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/abst_img.h"
#include "engine/memory_budget.h"
#include "engine/placed_img.h"
#include "engine/sheet_print_list.h"
#include "output/print_log.h"
#include "output/print_run_device.h"
#include "platform/base/ini_file.h"
#include "tests/support/temp_dir.h"

namespace {

using Trace = std::vector<std::string>;

// Failure points of the fakes.
struct Faults {
    // The defaults switch every fault off, since -1 matches no row. AddTwo gives one set to both
    // an image and its writer, and each reads just the fields that concern it.
    bool prepare = false;
    bool beginRender = false;
    bool writerBegin = false;
    int pushFailRow = -1;   // image row whose push fails
    int noRowAt = -1;       // image row that is not delivered
    int abortAtRow = -1;    // output row after which the device's abort flag is set
    bool hugeMemory = false;
};

// The image reports a size of 0 by 0 and returns the same 64 bytes for each row, so the rows
// printed follow from the rectangles given to CPlacedImg. Steps that can fail set m_error to a
// code of their own before deciding on success: 11 in PrepareRaster, 12 in BeginRender, 13 in
// GetRenderRow. The code in an "abort" entry thus tells which step failed.
class FakeImg : public CAbstImg {
public:
    FakeImg(const char* name, int model, Trace& trace, Faults faults = {})
        : m_model(model), m_trace(trace), m_faults(faults), m_row(64, 0x80) {
        m_name = name;
    }
    std::unique_ptr<CAbstImg> Clone() const override { return nullptr; }
    CString GetSourceName() const override { return CString(m_name); }
    std::unique_ptr<CAbstImg> CloneCropped(const CRect&) const override { return nullptr; }
    void GetCroppedSize(CSize* out) const override { *out = CSize(0, 0); }
    void GetSourceSize(CSize* out) const override { *out = CSize(0, 0); }
    void GetSize(CSize* out) const override { *out = CSize(0, 0); }
    int Save(CTagFile&, int) override { return 0; }
    int Load(CTagFile&) override { return 0; }
    int PrepareRaster() override {
        m_trace.push_back("prepare " + std::string(m_name));
        m_error = 11;
        return !m_faults.prepare;
    }
    int BeginRender(const CProfileBase*, int) override {
        m_trace.push_back("render " + std::string(m_name));
        m_error = 12;
        // A failed begin leaves the counter alone, so an EndRender after it would show as -1 where
        // the tests expect 0.
        if (m_faults.beginRender) return 0;
        ++rendering;
        return 1;
    }
    void EndRender() override {
        m_trace.push_back("endrender " + std::string(m_name));
        --rendering;
    }
    const BYTE* GetRenderRow(int row) override {
        if (firstRow < 0) firstRow = row;
        ++rowsAsked;
        m_error = 13;
        return row == m_faults.noRowAt ? nullptr : m_row.data();
    }
    int IsValid() const override { return 1; }
    double GetScaleX() const override { return 1; }
    double GetScaleY() const override { return 1; }
    void SetRotation(int) override {}
    int GetRotation() const override { return 0; }
    int GetColorModel() const override { return m_model; }
    void SetMemoryBudget(CMemoryBudget* budget, CAbstImg* owner) override {
        CAbstImg::SetMemoryBudget(budget, owner);
        // A demand of 2^62 cannot be met by the budget, which gives the memory test its failure.
        if (budget && m_faults.hugeMemory) budget->AddConsumer(this, std::int64_t(1) << 62, 1);
        // A null budget means the image is detached. Tests look for "nobudget B" as the last entry
        // to see that this happens after failures too.
        m_trace.push_back(std::string(budget ? "budget " : "nobudget ") + m_name.c_str());
    }

    int rendering = 0;
    int firstRow = -1;
    int rowsAsked = 0;

private:
    int m_model;
    Trace& m_trace;
    Faults m_faults;
    std::vector<BYTE> m_row;
};

class FakeDevice;

class FakeWriter : public IRunRowWriter {
public:
    FakeWriter(FakeDevice& device, std::string name, int top, Faults faults)
        : m_device(device), m_name(std::move(name)), m_top(top), m_faults(faults) {}
    void SetProgress(CProgress*) override {}
    int Begin() override;
    void End() override;
    int PushRow(const std::uint8_t* row, int outputRow) override;
    int GetError() const override { return 21; }
    void FreeMirrorBuffer() override {}

private:
    FakeDevice& m_device;
    std::string m_name;
    int m_top;
    Faults m_faults;
    int m_pushes = 0;
};

class FakeDevice : public ISheetDevice, public IPrintRunDevice {
public:
    explicit FakeDevice(Trace& trace) : trace(trace) {}
    ISheetCutter* GetSheetCutter() override { return nullptr; }
    void SetMarginLeft(int) override {}
    void SetMarginTop(int) override {}
    void SetMarginBottom(int) override {}

    void SetPrintSize(int w, int h) override { trace.push_back("size " + std::to_string(w) + " " + std::to_string(h)); }
    int StartOutput(int w) override {
        trace.push_back("start " + std::to_string(w));
        // Counts down, so with startFailures = 1 the first start fails and a second one succeeds.
        if (startFailures > 0) {
            --startFailures;
            error = startError;
            return 0;
        }
        started = true;
        return 1;
    }
    // Fetching the error clears it, so a second call returns 0.
    int TakeError() override { return std::exchange(error, 0); }
    void ClearPrinterProfile() override { trace.push_back("noprofile"); }
    int FinishOutput() override {
        trace.push_back("finish");
        return started ? 1 : 0;
    }
    int GetInkTotals(int totals[7]) override {
        for (int k = 0; k < 7; ++k) totals[k] = 10 * (k + 1);
        return 1;
    }
    int GetMirror() const override { return 1; }
    int GetSharpen() const override { return 0; }
    int GetAbortFlag() const override { return abortFlag; }
    const CProfileBase* GetRenderProfile() const override { return nullptr; }
    std::unique_ptr<IRunRowWriter> CreateWriter(int model, int, int, int) override;

    // Forgets the rows and writers of one run. The abort flag and the armed faults stay; AddTwo
    // replaces the writer lists.
    void Reset() {
        pushed.clear();
        models.clear();
        started = false;
        nextWriter = 0;
        pushesWithoutStart = openWriters = 0;
    }

    // Rows pushed, by output row, into an output that was started; a push without a start is counted.
    void Push(const std::string& name, int imageRow, int outputRow) {
        if (!started) ++pushesWithoutStart;
        pushed.push_back({name, imageRow, outputRow});
        if (abortAtRow >= 0 && outputRow >= abortAtRow) abortFlag = 1;
    }

    struct Pushed {
        std::string name;
        int imageRow, outputRow;
    };
    Trace& trace;
    std::vector<Pushed> pushed;
    std::vector<int> models;
    // One entry per writer in order of creation, matched by writerTops. CreateWriter reads both
    // with at(), which throws if a run makes more writers than the test foresaw.
    std::vector<std::pair<std::string, Faults>> writerFaults;
    std::vector<int> writerTops;
    int startFailures = 0, startError = 0, error = 0, abortFlag = 0, abortAtRow = -1;
    int pushesWithoutStart = 0, openWriters = 0;
    bool started = false;
    int nextWriter = 0;
};

int FakeWriter::Begin() {
    m_device.trace.push_back("begin " + m_name);
    // Counted before the outcome is known, so even a failed Begin needs an End to bring
    // openWriters back to 0. FakeImg is the opposite: a failed BeginRender must not be ended.
    ++m_device.openWriters;
    return !m_faults.writerBegin;
}
void FakeWriter::End() {
    m_device.trace.push_back("end " + m_name);
    --m_device.openWriters;
}
int FakeWriter::PushRow(const std::uint8_t*, int outputRow) {
    // This is the number of earlier pushes to this writer, not the row in the image: after a start
    // at row 450 the first push is still 0. A push that fails is recorded as well.
    const int imageRow = m_pushes++;
    m_device.Push(m_name, imageRow, outputRow);
    return imageRow != m_faults.pushFailRow;
}

std::unique_ptr<IRunRowWriter> FakeDevice::CreateWriter(int model, int, int, int) {
    models.push_back(model);
    const auto& [name, faults] = writerFaults.at(size_t(nextWriter));
    const int top = writerTops.at(size_t(nextWriter++));
    return std::make_unique<FakeWriter>(*this, name, top, faults);
}

class RecordingIni : public CIniFile {
public:
    BOOL PutString(const char*, const char* key, const char* value) override {
        puts.push_back(std::string(key) + "=" + (value ? value : ""));
        return TRUE;
    }
    Trace puts;
};

// Answer is a free function without a context argument, so its answer and its trace are globals.
// TearDown clears g_calls before the fixture's trace is destroyed.
int g_answer = 0;
Trace* g_calls = nullptr;
// With 0 the run goes on without the failed image, with 1 it stops. A failure that belongs to no
// image comes with an empty name, hence entries such as "abort 901 " with a trailing space.
int Answer(int code, const CString& name) {
    if (g_calls) g_calls->push_back("abort " + std::to_string(code) + " " + name.c_str());
    return g_answer;
}

// Two images on a sheet 1000 rows high: A (RGB, rows 0-1000) and B (black, rows 200-700), each with
// faults of its own.
class PrintRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls = &trace;
        g_answer = 0;
        log.OpenPrintLog(dir.file("print.log").c_str());
        CPrintLogJob job;
        // At 100 rows per inch the 1000 rows of the sheet are 10 inches, the 25.4 cm expected in
        // the log.
        job.resolution = 100;
        log.LogJobStart(job);
    }
    void TearDown() override {
        // The list was given bare pointers. placed_ owns the images and, being declared later, is
        // destroyed before the list, so the list is emptied first.
        list.RemoveAll();
        g_calls = nullptr;
    }

    FakeImg* Add(const char* name, int model, CRect rect, Faults faults = {}) {
        auto image = std::make_unique<FakeImg>(name, model, trace, faults);
        FakeImg* raw = image.get();
        auto placed = std::make_unique<CPlacedImg>(std::move(image), nullptr);
        placed->SetRects(rect, rect);
        list.InsertSorted(placed.get(), CPlacedImg::BeforeByImage);
        placed_.push_back(std::move(placed));
        return raw;
    }
    // Overwrites the writer lists, so RepeatWriters has to come after it.
    void AddTwo(Faults a = {}, Faults b = {}) {
        imageA = Add("A", IMG_MODEL_RGB, CRect(0, 0, 100, 1000), a);
        imageB = Add("B", IMG_MODEL_BLACK, CRect(100, 200, 150, 700), b);
        device.writerFaults = {{"A", a}, {"B", b}};
        device.writerTops = {0, 200};
    }
    // Writers are made per copy in list order.
    void RepeatWriters(int copies) {
        auto faults = device.writerFaults;
        auto tops = device.writerTops;
        for (int k = 1; k < copies; ++k) {
            device.writerFaults.insert(device.writerFaults.end(), faults.begin(), faults.end());
            device.writerTops.insert(device.writerTops.end(), tops.begin(), tops.end());
        }
    }
    int Print(int startRow, int copies) { return run.PrintSheetCopies(list, static_cast<ISheetDevice&>(device), nullptr, startRow, copies);
    }
    std::string Log() {
        log.ClosePrintLog();
        return ReadWholeFile(dir.file("print.log"));
    }
    int Pushes(const std::string& name) const {
        return int(std::count_if(device.pushed.begin(), device.pushed.end(),
                                 [&](const FakeDevice::Pushed& p) { return p.name == name; }));
    }
    bool Has(const std::string& entry) const { return std::find(trace.begin(), trace.end(), entry) != trace.end(); }
    static int Count(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

    // Declaration order matters: the images and the device refer to trace, and run points to ini
    // and log, so these are built first and destroyed last.
    Trace trace;
    TempDir dir;
    CPrintLog log;
    RecordingIni ini;
    CSheetPrintRun run{&ini, &log};
    FakeDevice device{trace};
    CSheetPrintList list{&Answer};
    std::vector<std::unique_ptr<CPlacedImg>> placed_;
    FakeImg* imageA = nullptr;
    FakeImg* imageB = nullptr;
};

TEST_F(PrintRunTest, NoCopiesOrEmptyListTouchNothing) {
    EXPECT_EQ(Print(0, 3), 1);
    AddTwo();
    EXPECT_EQ(Print(0, 0), 1);
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(ini.puts.empty());
}

TEST_F(PrintRunTest, OneCopyPushesEveryRowInOrderAndLogsIt) {
    AddTwo();
    ASSERT_EQ(Print(0, 1), 1);
    EXPECT_EQ(Pushes("A"), 1000);
    EXPECT_EQ(Pushes("B"), 500);
    EXPECT_EQ(device.models, (std::vector<int>{IMG_MODEL_RGB, IMG_MODEL_BLACK}));
    for (const auto& p : device.pushed) EXPECT_EQ(p.outputRow, p.imageRow + (p.name == "B" ? 200 : 0));
    // The start row is saved at each multiple of 300 sheet rows, and Copies falls to 0 once the
    // copy is complete.
    EXPECT_EQ(ini.puts, (Trace{"Mirror=1", "Sharpen=0", "Copies=1", "StartRow=0", "StartRow=300", "StartRow=600",
                               "StartRow=900", "Copies=0"}));
    EXPECT_EQ(trace.at(0), "size 150 1000");
    EXPECT_EQ(trace.at(1), "budget A");
    EXPECT_EQ(trace.back(), "nobudget B");
    EXPECT_EQ(device.openWriters, 0);
    EXPECT_EQ(imageA->rendering + imageB->rendering, 0);
    const std::string text = Log();
    EXPECT_EQ(Count(text, "ImgName       "), 2);
    EXPECT_NE(text.find("ConsumedCm     \t\t\t\t\t25.4\n"), std::string::npos);
    EXPECT_NE(text.find("InkCyan        \t\t\t\t\t\t10\n"), std::string::npos);
}

TEST_F(PrintRunTest, StartRowSkipsEarlierRowsAndImagesEndingThere) {
    AddTwo();
    // C ends at the start row: it takes no part.
    FakeImg* ended = Add("C", IMG_MODEL_CMYK, CRect(150, 0, 160, 450));
    ASSERT_EQ(Print(450, 1), 1);
    // The width still reaches C's right edge at 160 although C is not printed. The height is what
    // remains of the sheet, 1000 - 450 = 550.
    EXPECT_TRUE(Has("size 160 550"));
    EXPECT_EQ(ended->rowsAsked, 0);
    EXPECT_FALSE(Has("render C"));
    EXPECT_EQ(imageA->firstRow, 450);
    // B begins at sheet row 200, so sheet row 450 is its own row 250.
    EXPECT_EQ(imageB->firstRow, 250);
    EXPECT_EQ(Pushes("A"), 550);
    EXPECT_EQ(device.pushed.front().outputRow, 0);
    // Saved rows count from the top of the sheet, not from the start: after 450 the next multiples
    // of 300 are 600 and 900.
    EXPECT_EQ(ini.puts, (Trace{"Mirror=1", "Sharpen=0", "Copies=1", "StartRow=600", "StartRow=900", "Copies=0"}));
    // 550 rows at 100 per inch are 5.5 inches, or 13.97 cm.
    const std::string text = Log();
    EXPECT_EQ(Count(text, "ImgName"), 2);
    // The rows sent, not the whole sheet.
    EXPECT_NE(text.find("\t13.97\n"), std::string::npos);
}

TEST_F(PrintRunTest, ThreeCopiesCountDownAndOffsetTheRows) {
    AddTwo();
    RepeatWriters(3);
    ASSERT_EQ(Print(450, 3), 1);
    // The start row shortens the first copy alone: 550 + 1000 + 1000 = 2550. The copies share one
    // output, started and finished once.
    EXPECT_TRUE(Has("size 150 2550"));
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "start 150"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "finish"), 1);
    const Trace copies = [&] {
        Trace c;
        for (const auto& p : ini.puts)
            if (p.starts_with("Copies")) c.push_back(p);
        return c;
    }();
    EXPECT_EQ(copies, (Trace{"Copies=3", "Copies=2", "Copies=1", "Copies=0"}));
    EXPECT_EQ(Pushes("A"), 550 + 1000 + 1000);
    // A covers the full sheet height, so its output rows must run from 0 to 2549 with no gap or
    // repeat where copies meet.
    int expected = 0;
    for (const auto& p : device.pushed)
        if (p.name == "A") {
            EXPECT_EQ(p.outputRow, expected++);
        }
    // Every copy's image, all copies of B included.
    EXPECT_EQ(Count(Log(), "ImgName"), 6);
}

// A failure of image A or of the device, with the callback's answer.
struct FailureCase {
    const char* name;
    Faults a;
    int answer;
    int result;
    int pushesA;      // rows of A sent
    int pushesB;      // rows of B sent
    int logged;       // images in the print log
    const char* call; // the callback's call
};

// gtest calls this to show a parameter by its name instead of its raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class PrintRunFailures : public PrintRunTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PrintRunFailures, EndsEveryBegunImageAndReports) {
    const FailureCase& c = GetParam();
    AddTwo(c.a);
    if (c.a.abortAtRow >= 0) device.abortAtRow = c.a.abortAtRow;
    g_answer = c.answer;
    // Preparation is a step of its own before printing. It has to return 1 even where
    // PrepareRaster fails and the callback answers 1, so the images still get printed.
    EXPECT_EQ(run.RenderSheetImages(list, nullptr, 0), 1);
    EXPECT_EQ(Print(0, 1), c.result);
    EXPECT_EQ(Pushes("A"), c.pushesA);
    EXPECT_EQ(Pushes("B"), c.pushesB);
    EXPECT_EQ(device.openWriters, 0);
    EXPECT_EQ(imageA->rendering, 0);
    EXPECT_EQ(imageB->rendering, 0);
    // The output was started in each of these cases, so it must be finished even when the run
    // stops midway.
    EXPECT_TRUE(Has("finish"));
    if (*c.call) {
        EXPECT_TRUE(Has(c.call));
    }
    EXPECT_EQ(Count(Log(), "ImgName"), c.logged);
}

// Both images advance together, one sheet row at a time. If A fails at row 300 and the answer is
// 1, B still gets that row, so its rows 200 to 300 make 101 pushes. A refused push counts for A
// (301), an undelivered row does not (300). In UserStop the flag rises at row 400, which leaves
// 401 rows of A and 201 of B. A dropped image is missing from the log, and a stopped run logs no
// image.
INSTANTIATE_TEST_SUITE_P(
    Matrix, PrintRunFailures,
    ::testing::Values(
        FailureCase{"PrepareIgnored", {.prepare = true}, 1, 1, 1000, 500, 2, "abort 11 A"},
        FailureCase{"BeginRenderDropped", {.beginRender = true}, 0, 1, 0, 500, 1, "abort 12 A"},
        FailureCase{"BeginRenderStops", {.beginRender = true}, 1, 0, 0, 0, 0, "abort 12 A"},
        FailureCase{"WriterBeginDropped", {.writerBegin = true}, 0, 1, 0, 500, 1, "abort 21 A"},
        FailureCase{"WriterBeginStops", {.writerBegin = true}, 1, 0, 0, 0, 0, "abort 21 A"},
        FailureCase{"PushDropped", {.pushFailRow = 300}, 0, 1, 301, 500, 1, "abort 21 A"},
        FailureCase{"PushStops", {.pushFailRow = 300}, 1, 0, 301, 101, 0, "abort 21 A"},
        FailureCase{"NoRowDropped", {.noRowAt = 300}, 0, 1, 300, 500, 1, "abort 13 A"},
        FailureCase{"NoRowStops", {.noRowAt = 300}, 1, 0, 300, 101, 0, "abort 13 A"},
        FailureCase{"UserStop", {.abortAtRow = 400}, 0, 0, 401, 201, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintRunTest, FailedOutputStartSendsNoRows) {
    struct Case {
        int error, answer, result, pushes;
        bool retried;
    };
    // On error 901 with answer 0 the run clears the printer profile and starts again, so all 1000
    // + 500 rows go out. Answer 1 ends it, and error 250 ends it even with answer 0.
    for (const Case c : {Case{901, 0, 1, 1500, true}, Case{901, 1, 0, 0, false}, Case{250, 0, 0, 0, false}}) {
        SCOPED_TRACE(c.error * 10 + c.answer);
        trace.clear();
        device.Reset();
        // The list must let go of its pointers before placed_ frees the images.
        list.RemoveAll();
        placed_.clear();
        AddTwo();
        device.startFailures = 1;
        device.startError = c.error;
        g_answer = c.answer;
        EXPECT_EQ(Print(0, 1), c.result);
        EXPECT_EQ(device.pushesWithoutStart, 0);
        EXPECT_EQ(int(device.pushed.size()), c.pushes);
        EXPECT_EQ(Has("noprofile"), c.retried);
        EXPECT_TRUE(Has("abort " + std::to_string(c.error) + " "));
        EXPECT_EQ(Has("finish"), c.retried);
        EXPECT_EQ(trace.back(), "nobudget B");
    }
}

TEST_F(PrintRunTest, MemoryThatCannotBeSharedPrintsNothing) {
    AddTwo({.hugeMemory = true});
    EXPECT_EQ(Print(0, 1), 0);
    EXPECT_TRUE(Has("abort 601 "));
    // The shortage is found before the output is started, so there is nothing to finish, yet the
    // budget is still withdrawn from the images.
    EXPECT_FALSE(Has("start 150"));
    EXPECT_TRUE(device.pushed.empty());
    EXPECT_EQ(trace.back(), "nobudget B");
}

}  // namespace
