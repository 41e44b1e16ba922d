// CGsRunner: what a rip needs on top of the interpreter binding: progress notifications through a
// CProgress, print commands, procsets, whole files and the document itself. A PostScript document
// goes through the OPI filter in pieces of at most 2048 bytes with a cancel poll before each piece;
// a PDF is named to the interpreter instead and read by it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/abort_box.h"
#include "postscript/dsc_resource.h"
#include "postscript/gs_dll.h"
#include "postscript/ps_input_file.h"

class CDscInfo;
class CIniFile;
class CProgress;

class CGsRunner : public CGsDll {
public:
    enum : int {
        gsFileNotOpened = 8,  // a file could not be opened
        gsCancelled = -6,     // the poll asked to stop
    };
    static constexpr size_t kPieceSize = 2048;
    static constexpr size_t kFilePieceSize = 16384;

    CGsRunner() = default;
    ~CGsRunner() override = default;

    void SetDscInfo(const CDscInfo* info) { m_info = info; }
    void SetProgress(CProgress* progress) { m_progress = progress; }
    // The document's byte range inside its file; length 0 = the whole file.
    void SetSection(int64_t offset, int64_t length) {
        m_sectionOffset = offset;
        m_sectionLength = length;
    }
    // The settings file the procset section is read from; null = IniFile.
    void SetSettings(CIniFile* settings) { m_settings = settings; }
    const CPsFileException& GetFileException() const { return m_fileException; }

    // Appends "(label path\n) print flush" with the path held safely in the string.
    static void SendText(std::string& text, const char* label, const char* path);
    // Sends every needed procset that the installation lists; one that it does not list is skipped.
    int SendProcSets(const CDscResourceList& needed);
    int SendDocument(const char* path);
    // 16384-byte pieces, no poll; 8 when the file cannot be opened.
    int SendFile(const char* path);
    // Sends text in pieces of at most 2048 bytes, each after a poll; -6 when the poll says stop.
    int SendPieces(const char* text, size_t length);

    long Notify(int kind, const char* text = nullptr, int64_t arg1 = 0, int64_t arg2 = 0);
    long NotifyResult(int code) { return Notify(PRGNFY_RESULT, nullptr, code); }
    long NotifyFileProgress(const char* path, int64_t done, int64_t total) {
        return Notify(PRGNFY_FILEPROGRESS, path, done, total);
    }
    long NotifyRows(int64_t done, int64_t total);
    long NotifyOutput(const char* text, int length) { return Notify(PRGNFY_OUTPUT, text, length); }

    int OnStdout(const char* text, int length) override;
    int OnPoll() override;
    void OnRows(long rowsDone, long totalRows) override;

protected:
    const CDscInfo* m_info = nullptr;
    CProgress* m_progress = nullptr;
    CIniFile* m_settings = nullptr;
    CPsFileException m_fileException;
    int64_t m_sectionOffset = 0;
    int64_t m_sectionLength = 0;
    bool m_rowsStarted = false;

    CIniFile& Settings() const;
};
