// CPrintLog: the tab-separated print log (docs/formats/print-log.md). One process-wide object, PrintLog,
// writes nothing while it has no file. Times come from a clock that tests may replace.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>

#include "engine/job_print_log.h"
#include "platform/base/cstring.h"

class CPlacedImg;

// What a job's start line group records: the print record's settings and the job resolution.
struct CPrintLogJob {
    CString printer;
    CString halftone;
    int copies = 1;
    int mirror = 0;
    int sharpen = 0;
    int inkLimit = 0;
    CString density;
    CString printerProfile;
    double resolution = 0.0;
};

class CPrintLog : public IJobPrintLog {
public:
    using Clock = std::time_t (*)(std::time_t*);

    CPrintLog() = default;
    ~CPrintLog() override;
    CPrintLog(const CPrintLog&) = delete;
    CPrintLog& operator=(const CPrintLog&) = delete;

    // Non-zero when logging: an empty path or a file that does not open switches logging off. A new,
    // empty file gets the header line.
    int OpenPrintLog(const char* path);
    void ClosePrintLog() override;
    // The job's calls: the settings of the layout's print record and its resolution.
    void OpenPrintLog(const CString& path) override { OpenPrintLog(path.c_str()); }
    void LogJobStart(const CJobLayout& layout) override;
    bool IsOpen() const { return m_file != nullptr; }

    void LogJobStart(const CPrintLogJob& job);
    void LogRipStart(const char* documentPath);
    void LogRipEnd();
    void LogPrintedImage(const CPlacedImg& placed);
    void LogConsumedLength(std::uint32_t rows);
    void LogInkTotals(const int totals[7]);
    void LogJobEnd(int aborted) override;

    double GetResolution() const { return m_resolution; }
    void SetClock(Clock clock) { m_clock = clock ? clock : &std::time; }

    // Keys and value kinds of the entries.
    enum Kind : int {
        KIND_TEXT = 0, KIND_FILE = 1, KIND_INT = 2, KIND_DOUBLE = 3, KIND_AREA = 4, KIND_MATERIAL = 5,
        KIND_FLAG = 6, KIND_TIME = 7, KIND_DATE = 8, KIND_MINUTES = 9, KIND_INK_FIRST = 10, KIND_INK_LAST = 16
    };

private:
    std::time_t Now() const { return m_clock(nullptr); }
    void Write(const char* text);
    void WriteKey(const char* key, int kind);
    void WriteText(const char* key, int kind, const char* value);
    void WriteInt(const char* key, int kind, std::int64_t value);
    void WriteDouble(const char* key, int kind, double value);
    void WriteTime(const char* key, int kind, std::time_t time);

    std::FILE* m_file = nullptr;
    std::time_t m_jobStart = 0;
    std::time_t m_ripStart = 0;
    std::int64_t m_ripTime = 0;
    double m_resolution = 0.0;
    Clock m_clock = &std::time;
};

extern CPrintLog PrintLog;
