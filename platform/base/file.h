// CFile, CMemFile, CSaveFile and CFileStatus: binary files with the MFC operations the system calls.
// Errors of reads, writes and seeks are thrown as CFileException (by value); Open reports them instead.
#pragma once

#include "platform/base/cstring.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

// Base of the exceptions thrown around file access; catch by reference.
class CException : public std::exception {
public:
    const char* what() const noexcept override { return "file or archive error"; }
};

class CFileException : public CException {
public:
    enum {
        none, generic, fileNotFound, badPath, tooManyOpenFiles, accessDenied, invalidFile,
        removeCurrentDir, directoryFull, badSeek, hardIO, sharingViolation, lockViolation, diskFull, endOfFile
    };

    explicit CFileException(int cause = none, long osError = -1, const char* fileName = nullptr)
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}
    const char* what() const noexcept override;

    // The cause for an errno value.
    static int OsErrorToException(long osError);
    [[noreturn]] static void ThrowOsError(long osError, const char* fileName = nullptr);

    int m_cause;
    long m_lOsError;
    CString m_strFileName;
};

// A file's stamp. Times are seconds since 1970-01-01 UTC (the CTime value); the creation time is the
// birth time where the file system keeps one, else the status change time.
struct CFileStatus {
    std::int64_t m_ctime = 0;
    std::int64_t m_mtime = 0;
    std::int64_t m_atime = 0;
    std::int64_t m_size = 0;
    std::uint8_t m_attribute = 0;
    CString m_szFullName;
};

class CFile {
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0000, modeWrite = 0x0001, modeReadWrite = 0x0002,
        shareCompat = 0x0000, shareExclusive = 0x0010, shareDenyWrite = 0x0020, shareDenyRead = 0x0030,
        shareDenyNone = 0x0040, modeNoInherit = 0x0080, modeCreate = 0x1000, modeNoTruncate = 0x2000,
        typeText = 0x4000, typeBinary = 0x8000
    };
    enum Attribute : std::uint8_t {
        normal = 0x00, readOnly = 0x01, hidden = 0x02, system = 0x04, volume = 0x08, directory = 0x10, archive = 0x20
    };
    enum SeekPosition : unsigned { begin = 0, current = 1, end = 2 };
    static constexpr int hFileNull = -1;

    CFile() = default;
    // Attaches an open descriptor; it is not closed when the object goes.
    explicit CFile(int hFile) : m_hFile(hFile) {}
    // Opens or throws CFileException.
    CFile(const char* fileName, unsigned openFlags);
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Share flags are not enforced: processes exclude each other through file locks. Descriptors are
    // never inherited by child processes.
    virtual bool Open(const char* fileName, unsigned openFlags, CFileException* error = nullptr);
    // Returns the bytes read; fewer than asked only at the end of the file.
    virtual std::size_t Read(void* buffer, std::size_t count);
    virtual void Write(const void* buffer, std::size_t count);
    virtual std::uint64_t Seek(std::int64_t offset, unsigned from);
    void SeekToBegin() { Seek(0, begin); }
    std::uint64_t SeekToEnd() { return Seek(0, end); }
    virtual std::uint64_t GetPosition() const;
    virtual std::uint64_t GetLength() const;
    virtual void SetLength(std::uint64_t newLength);
    // Hands written data to the disk (fsync).
    virtual void Flush();
    virtual void Close();
    // Closes without throwing.
    virtual void Abort();

    bool GetStatus(CFileStatus& status) const;
    static bool GetStatus(const char* fileName, CFileStatus& status);
    static void Rename(const char* oldName, const char* newName);
    static void Remove(const char* fileName);

    CString GetFilePath() const { return m_strFileName; }
    CString GetFileName() const;

    int m_hFile = hFileNull;

protected:
    [[noreturn]] void ThrowErrno() const;

    bool m_bCloseOnDelete = false;
    CString m_strFileName;
};

// A file in memory; it grows as it is written.
class CMemFile : public CFile {
public:
    CMemFile() = default;
    CMemFile(const void* data, std::size_t size);

    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;
    std::uint64_t Seek(std::int64_t offset, unsigned from) override;
    std::uint64_t GetPosition() const override { return m_position; }
    std::uint64_t GetLength() const override { return m_data.size(); }
    void SetLength(std::uint64_t newLength) override;
    void Flush() override {}
    void Close() override {}
    void Abort() override {}

    const std::vector<std::uint8_t>& Data() const { return m_data; }

private:
    std::vector<std::uint8_t> m_data;
    std::size_t m_position = 0;
};

// Writes a file under a temporary name in its folder and renames it over the target on Commit, so a
// failed or abandoned save leaves the old file as it was.
class CSaveFile : public CFile {
public:
    ~CSaveFile() override;

    // Creates the temporary file for target; an existing target keeps its permissions.
    bool Create(const char* target, CFileException* error = nullptr);
    // Writes the data to disk and renames; throws CFileException, and the temporary file is gone either way.
    void Commit();
    // Close commits; Abort (and the destructor of an uncommitted file) deletes the temporary file.
    void Close() override { Commit(); }
    void Abort() override;

    const CString& GetTempPath() const { return m_tempPath; }

private:
    CString m_target;
    CString m_tempPath;
    int m_targetMode = -1;
};
