// CPsInputFile: the read-only file PostScript documents are read through. It can be confined to a
// section of the file (the PostScript part of a DOS EPS file, or a byte range such as a DCS plate);
// inside a section, positions and lengths are relative to it and reading stops at its end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>

#include "platform/base/cstring.h"

// The file error of the PostScript readers: a cause and the operating system's error number.
class CPsFileException : public std::exception {
public:
    enum Cause { none = 0, genericException = 1, fileNotFound = 2, accessDenied = 5, badSeek = 9 };

    CPsFileException() = default;
    CPsFileException(int cause, int osError, const CString& fileName = CString())
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

    // ENOENT is a missing file, EACCES and EPERM a denied access, anything else a generic error.
    static int CauseFromErrno(int osError);
    const char* what() const noexcept override { return "PostScript input file error"; }

    int m_cause = none;
    int m_lOsError = 0;
    CString m_strFileName;
};

class CPsInputFile {
public:
    enum SeekPosition { begin = SEEK_SET, current = SEEK_CUR, end = SEEK_END };
    static constexpr size_t kStreamBufferSize = 32000;
    static constexpr size_t kDosEpsHeaderSize = 32;

    CPsInputFile();
    ~CPsInputFile();
    CPsInputFile(const CPsInputFile&) = delete;
    CPsInputFile& operator=(const CPsInputFile&) = delete;

    // Opens for binary reading; a DOS EPS header puts the file in section mode over its
    // PostScript part. Returns false and fills error (when given) on failure.
    bool Open(const char* path, CPsFileException* error = nullptr);
    // Opens in section mode over [offset, offset + length).
    bool OpenSection(const char* path, uint64_t offset, uint64_t length, CPsFileException* error = nullptr);
    void Close();

    bool IsOpen() const { return m_stream != nullptr; }
    bool IsSectionMode() const { return m_sectionMode; }
    // The DOS EPS header as read; zero for an explicit section. Offset and length are those of the section.
    const uint8_t* GetHeader() const { return m_header; }
    uint64_t GetSectionOffset() const { return m_sectionOffset; }

    // Bytes read, 0 at the section or file end. Throws CPsFileException on a read error.
    size_t Read(void* buffer, size_t count);
    // Reads one line of at most size - 1 characters with its line end (CR, LF, or one of them
    // followed by one more CR or LF) and a terminating zero. Null when nothing was read.
    // Throws CPsFileException on a read error.
    char* ReadLine(char* buffer, int size);
    void UngetChar(int ch);

    // Positions and lengths are relative to the section in section mode. A seek from the end in a
    // section is relative to the section end. Throws CPsFileException when the target lies before
    // the file or section start or the stream refuses it.
    uint64_t GetPosition() const;
    uint64_t Seek(int64_t offset, SeekPosition from);
    uint64_t GetLength() const;

private:
    bool OpenStream(const char* path, CPsFileException* error);
    void DetectDosEpsHeader();
    void SeekAbsolute(uint64_t target);
    int GetChar();
    [[noreturn]] void ThrowStreamError(int cause, int osError);

    FILE* m_stream = nullptr;
    std::unique_ptr<char[]> m_streamBuffer;
    CString m_path;
    bool m_sectionMode = false;
    uint8_t m_header[kDosEpsHeaderSize] = {};
    uint64_t m_sectionOffset = 0;
    uint64_t m_sectionLength = 0;
    uint64_t m_sectionEnd = 0;
    uint64_t m_position = 0;  // absolute file offset
};
