// Sending procsets, files and documents to the interpreter, and the run's progress notifications.
#include "postscript/gs_runner.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/paths.h"
#include "platform/base/progress.h"
#include "postscript/dsc_info.h"
#include "postscript/opi_filter.h"
#include "postscript/ps_text.h"

CIniFile& CGsRunner::Settings() const { return m_settings ? *m_settings : IniFile; }

// Only appends to text; nothing reaches the interpreter until the caller passes the result to
// Execute. The doubled backslash leaves a backslash and an n in the PostScript string, so the
// interpreter, not this code, makes the line end.
void CGsRunner::SendText(std::string& text, const char* label, const char* path) {
    text += '(';
    AppendPsStringText(text, label);
    text += ' ';
    AppendPsStringText(text, path);
    text += "\\n) print flush\r\n";
}

// Answers 0 when nothing is needed or everything found was sent, and stops at the first failing
// code, leaving later procsets unsent.
int CGsRunner::SendProcSets(const CDscResourceList& needed) {
    if (needed.empty()) return 0;
    CIniFile& settings = Settings();
    const CString folder = settings.GetString(IniMordaxProcSetPath);
    CDscResourceList available;
    // Each key of the section describes a resource and its value names the file, taken relative to
    // the procset folder. The list is built once, before the matching, so FindBest can choose
    // among all installed candidates.
    for (const CString& key : settings.SectionKeys(IniProcSets)) {
        CDscResource resource;
        resource.Parse(key);
        if (resource.m_name.IsEmpty()) continue;
        resource.m_file = BuildFileName(folder, settings.GetString(IniProcSets, key, ""));
        available.push_back(resource);
    }
    for (const CDscResource& wanted : needed) {
        const CDscResource* best = available.FindBest(wanted);
        if (!best) continue;
        std::string text;
        SendText(text, "Loading", best->m_file);
        // The message runs before the file, so the output names the procset that was being loaded
        // if its file then fails.
        int code = Execute(text.data(), int(text.size()));
        if (code == 0) code = SendFile(best->m_file);
        if (code != 0) return code;
    }
    return 0;
}

// For example, 5000 bytes go out as 2048, 2048 and 904, with three polls. A length of 0 answers 0
// without polling, and a nonzero code from Execute leaves the rest unsent.
int CGsRunner::SendPieces(const char* text, size_t length) {
    while (length > 0) {
        if (OnPoll() != 0) return gsCancelled;
        const size_t piece = length > kPieceSize ? kPieceSize : length;
        if (const int code = Execute(text, int(piece)); code != 0) return code;
        text += piece;
        length -= piece;
    }
    return 0;
}

int CGsRunner::SendDocument(const char* path) {
    // The interpreter gets just the path as a PostScript string, so there is no byte count to
    // follow. The total of 0 tells the progress receiver so; the console then gives the whole bar
    // to the rows.
    if (m_info && m_info->IsPdf()) {
        std::string text;
        AppendPsString(text, path);
        text += ' ';
        NotifyFileProgress(path, 0, 0);
        return Execute(text.data(), int(text.size()));
    }
    CPsInputFile input;
    const bool opened = m_sectionLength != 0
                            ? input.OpenSection(path, uint64_t(m_sectionOffset), uint64_t(m_sectionLength), &m_fileException)
                            : input.Open(path, &m_fileException);
    if (!opened) return gsFileNotOpened;
    int code = 0;
    try {
        COpiFilter filter(&input, m_info);
        const int64_t total = int64_t(input.GetLength());
        int64_t done = 0;
        NotifyFileProgress(path, 0, total);
        while (code == 0) {
            const char* chunk = nullptr;
            size_t length = 0;
            const size_t consumed = filter.ReadChunk(chunk, length);
            // Both values must be 0 to end here. A chunk can consume input yet hold no text while
            // the filter drops a placeholder, and one that consumes nothing may still carry a last
            // unfinished comment line.
            if (consumed == 0 && length == 0) break;
            code = SendPieces(chunk, length);
            // Progress counts the input bytes consumed, not the bytes sent, because the filter
            // adds and removes text and only the input count matches total.
            done += int64_t(consumed);
            NotifyFileProgress(path, done, total);
            if (consumed == 0) break;
        }
    } catch (const CPsFileException& error) {
        // A file error thrown while reading ends here as code 8, the same answer as a failed open;
        // GetFileException holds the details.
        m_fileException = error;
        code = gsFileNotOpened;
    }
    return code;
}

int CGsRunner::SendFile(const char* path) {
    FILE* file = (path && *path) ? fopen(path, "rb") : nullptr;
    if (!file) {
        m_fileException = CPsFileException(CPsFileException::CauseFromErrno(errno), errno, path ? path : "");
        return gsFileNotOpened;
    }
    // Closes the file on every way out, including an exception from the vector's allocation.
    std::unique_ptr<FILE, int (*)(FILE*)> closer(file, fclose);
    std::vector<char> piece(kFilePieceSize);
    int code = 0;
    while (code == 0) {
        const size_t read = fread(piece.data(), 1, piece.size(), file);
        if (read == 0) break;
        code = Execute(piece.data(), int(read));
    }
    return code;
}

long CGsRunner::Notify(int kind, const char* text, int64_t arg1, int64_t arg2) {
    // The reset comes before the check for a receiver, so every run announces its rows afresh even
    // if the progress object is set later.
    if (kind == PRGNFY_START) m_rowsStarted = false;
    // The answer 0 also means "go on" to OnPoll, so a run without a receiver is never cancelled by
    // the poll.
    if (!m_progress) return 0;
    PrgNfyHdr header;
    header.code = 0;
    header.sender = this;
    header.kind = kind;
    header.text = text;
    header.arg1 = arg1;
    header.arg2 = arg2;
    return m_progress->Notify(&header);
}

long CGsRunner::NotifyRows(int64_t done, int64_t total) {
    // The first row report of a run is preceded by one start-of-rows notification; later ones go
    // out alone.
    if (!m_rowsStarted) {
        m_rowsStarted = true;
        Notify(PRGNFY_ROWSSTART);
    }
    return Notify(PRGNFY_ROWS, m_info ? m_info->m_path.c_str() : "", done, total);
}

int CGsRunner::OnStdout(const char* text, int length) {
    // Without a receiver the text must still count as fully taken; Notify would answer 0, as if
    // nothing had been written.
    if (!m_progress) return length;
    return int(NotifyOutput(text, length));
}

int CGsRunner::OnPoll() { return int(Notify(PRGNFY_POLL)); }

void CGsRunner::OnRows(long rowsDone, long totalRows) { NotifyRows(rowsDone, totalRows); }
