/*
 * Appends a tab-separated record of print jobs to a file, one entry a line: a key, then as many
 * tabs as the value's kind needs to fall under its header column. The public Log calls turn times,
 * lengths and ink into entries, and these go through WriteText, which drops them while no file is
 * open. The calls of a job share state: LogJobStart sets the resolution that later converts sizes
 * and clears the rip time, LogRipEnd adds to that time, and LogJobEnd subtracts it. LogJobStart
 * therefore has to come before the others.
 */
#include "output/print_log.h"

#include <charconv>
#include <string>

#include "engine/abst_img.h"
#include "engine/job_layout.h"
#include "engine/job_print_rec.h"
#include "engine/placed_img.h"
#include "platform/base/mfx_string.h"

CPrintLog PrintLog;

namespace {

// Columns count from 0 at the key, so Info is 1 and InkBlack is 9; the tab counts in TabsOf must
// match this order.
constexpr const char* kHeader =
    "CalderineLogFile \tInfo \tTime \tMinutes \tAreaCm2 \tMaterialCm \tInkC \tInkMagenta \tInkYellow \tInkBlack\n";

// Padded with blanks to equal width. The array order is the order of the totals that LogInkTotals
// takes.
constexpr const char* kInkKeys[7] = {"InkCyan       ", "InkMagenta    ", "InkYellow     ", "InkBlack      ",
                                     "Ink5          ", "Ink6          ", "Ink7          "};

// Tabs after the blank that place a value of that kind into its column; -1 for kinds that write nothing.
int TabsOf(int kind) {
    switch (kind) {
    case CPrintLog::KIND_AREA: return 4;
    case CPrintLog::KIND_MATERIAL: return 5;
    case CPrintLog::KIND_TIME:
    case CPrintLog::KIND_DATE: return 2;
    case CPrintLog::KIND_MINUTES: return 3;
    default: break;
    }
    // Ink kinds follow each other as their columns do: KIND_INK_FIRST, 10, gets 6 tabs and
    // KIND_INK_LAST, 16, gets 12.
    if (kind >= CPrintLog::KIND_INK_FIRST && kind <= CPrintLog::KIND_INK_LAST) return kind - 4;
    // What is left below the inks is text, file, int, double and flag; they share the Info column.
    return kind >= 0 && kind < CPrintLog::KIND_INK_FIRST ? 1 : -1;
}

// Names come from outside files: a control character would add a column or a line.
std::string OneLine(const char* text) {
    std::string s = text ? text : "";
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return s;
}

}  // namespace

CPrintLog::~CPrintLog() { ClosePrintLog(); }

int CPrintLog::OpenPrintLog(const char* path) {
    // Closing first means that a failed open leaves no log at all, not the previous one.
    ClosePrintLog();
    if (!path || !*path) return 0;
    m_file = std::fopen(path, "ab");
    if (!m_file) return 0;
    // Where the position stands right after opening for append is up to the C library; the seek
    // makes ftell give the file's size.
    std::fseek(m_file, 0, SEEK_END);
    if (std::ftell(m_file) == 0) Write(kHeader);
    return 1;
}

void CPrintLog::ClosePrintLog() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}

void CPrintLog::Write(const char* text) {
    if (m_file) std::fputs(text, m_file);
}

void CPrintLog::WriteKey(const char* key, int kind) {
    Write(key);
    Write(" ");
    // A count of -1 would become a huge size_t here, so the kind has to be checked before the
    // call, as WriteText does.
    Write(std::string(static_cast<size_t>(TabsOf(kind)), '\t').c_str());
}

void CPrintLog::WriteText(const char* key, int kind, const char* value) {
    if (!m_file || TabsOf(kind) < 0) return;
    WriteKey(key, kind);
    Write(OneLine(value).c_str());
    Write("\n");
    // Flushing after each entry keeps what was logged so far in the file if the program dies in
    // the middle of a job.
    std::fflush(m_file);
}

void CPrintLog::WriteInt(const char* key, int kind, std::int64_t value) {
    WriteText(key, kind, std::to_string(value).c_str());
}

void CPrintLog::WriteDouble(const char* key, int kind, double value) {
    // Locale-independent %.10g.
    char text[40];
    // One byte is held back for the terminator, which to_chars does not write.
    const auto end = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::general, 10).ptr;
    *end = '\0';
    WriteText(key, kind, text);
}

void CPrintLog::WriteTime(const char* key, int kind, std::time_t time) {
    WriteText(key, kind, kind == KIND_DATE ? CMfxString::PrintDate(time, 1) : CMfxString::PrintTime(time, 1));
}

void CPrintLog::LogJobStart(const CPrintLogJob& job) {
    m_jobStart = Now();
    // Rip time of an earlier job must not be taken off this job's total.
    m_ripTime = 0;
    m_ripStart = 0;
    m_resolution = job.resolution;
    Write("\n");
    WriteTime("StartDate    ", KIND_DATE, m_jobStart);
    WriteTime("StartTime    ", KIND_TIME, m_jobStart);
    WriteText("Printer       ", KIND_TEXT, job.printer);
    WriteText("Halftone      ", KIND_TEXT, job.halftone);
    WriteInt("Copies        ", KIND_INT, job.copies);
    WriteInt("Mirror        ", KIND_FLAG, job.mirror);
    WriteInt("Sharpen       ", KIND_FLAG, job.sharpen);
    WriteInt("InkLimit      ", KIND_INT, job.inkLimit);
    WriteText("Density       ", KIND_FILE, job.density);
    WriteText("PrinterProfile", KIND_FILE, job.printerProfile);
}

void CPrintLog::LogJobStart(const CJobLayout& layout) {
    // A layout without a print record logs the defaults of CPrintLogJob, such as one copy.
    CPrintLogJob job;
    if (const CJobPrintRec* record = layout.GetPrintRecord()) {
        job.printer = record->printEnvironment;
        job.halftone = record->ditherMethod;
        job.copies = record->copies;
        job.mirror = record->mirror;
        job.sharpen = record->sharpen;
        job.inkLimit = record->colourLimit;
        job.density = record->densityFile;
        job.printerProfile = record->printerProfile;
    }
    job.resolution = layout.GetResolution();
    LogJobStart(job);
}

void CPrintLog::LogRipStart(const char* documentPath) {
    m_ripStart = Now();
    Write("\n");
    WriteText("ImgName       ", KIND_FILE, documentPath);
    WriteTime("RipStart      ", KIND_TIME, m_ripStart);
}

void CPrintLog::LogRipEnd() {
    // Without a rip start there is no span to add.
    const std::int64_t seconds = m_ripStart ? std::int64_t(Now() - m_ripStart) : 0;
    m_ripStart = 0;
    // Whole minutes are written but seconds are summed: two rips of 90 s log 1 minute each, yet
    // take 180 s off the job's total.
    WriteInt("MinutesRip    ", KIND_MINUTES, seconds / 60);
    m_ripTime += seconds;
}

void CPrintLog::LogPrintedImage(const CPlacedImg& placed) {
    if (!m_file) return;
    Write("\n");
    const CAbstImg* image = placed.GetImage();
    WriteText("ImgName       ", KIND_FILE, image ? image->GetSourceName().c_str() : "");
    // Tile indexes count from 0, the part numbers in the log from 1.
    if (placed.GetTileIndex() >= 0 && placed.IsTile()) WriteInt("Part          ", KIND_INT, placed.GetTileIndex() + 1);
    if (image && image->GetRotation() != 0) WriteInt("Rotated       ", KIND_INT, image->GetRotation());
    const double w = placed.GetOuter().Width();
    const double h = placed.GetOuter().Height();
    const double r = m_resolution > 0 ? m_resolution : 1.0;
    WriteDouble("WidthCm       ", KIND_DOUBLE, w / r * 2.54);
    WriteDouble("HeightCm      ", KIND_DOUBLE, h / r * 2.54);
    // 6.4516 is 2.54 squared. At 300 dots per inch, 600 by 300 dots give 5.08 by 2.54 cm and
    // 12.9032 cm2.
    WriteDouble("AreaCm2       ", KIND_AREA, w * h / (r * r) * 6.4516);
}

void CPrintLog::LogConsumedLength(std::uint32_t rows) {
    const double r = m_resolution > 0 ? m_resolution : 1.0;
    Write("\n");
    WriteDouble("ConsumedCm    ", KIND_MATERIAL, rows / r * 2.54);
}

void CPrintLog::LogInkTotals(const int totals[7]) {
    for (int k = 0; k < 7; ++k) WriteInt(kInkKeys[k], KIND_INK_FIRST + k, totals[k]);
}

void CPrintLog::LogJobEnd(int aborted) {
    const std::time_t now = Now();
    // Rip time is left out: a job of 600 s with 180 s of ripping logs 7 minutes. Without a job
    // start the total is 0.
    const std::int64_t seconds = m_jobStart ? std::int64_t(now - m_jobStart) - m_ripTime : 0;
    m_jobStart = 0;
    WriteTime("PrintEnd      ", KIND_TIME, now);
    WriteInt("MinutesTotal  ", KIND_MINUTES, seconds / 60);
    if (aborted) WriteInt("Aborted       ", KIND_FLAG, 1);
}
