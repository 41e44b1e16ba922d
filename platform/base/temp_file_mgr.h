// CTempFileMgr: the registry of temporary files. Files it creates or is told about are deleted when the
// manager ends, which for the process-wide one is at the normal end of the program.
#pragma once

#include "platform/base/cstring.h"

#include <mutex>
#include <map>
#include <string>
#include <sys/types.h>

// The system temporary folder: $TMPDIR when it names a folder, else "/tmp"; no trailing "/".
CString GetTempFolder();

class CTempFileMgr {
public:
    // Registers files in the temporary folder (the folder can be set for tests).
    explicit CTempFileMgr(const char* folder = nullptr);
    ~CTempFileMgr();
    CTempFileMgr(const CTempFileMgr&) = delete;
    CTempFileMgr& operator=(const CTempFileMgr&) = delete;

    // The one manager of the process.
    static CTempFileMgr& Instance();

    // Creates a new empty file "<prefix>XXXXXX.tmp" with a unique random part in the temporary folder,
    // atomically and readable only by the user, and registers it. Returns its full name, or an empty text
    // when the prefix holds a separator or the file cannot be created.
    CString GenFileNameAndAlloc(const char* prefix);
    // Registers a file (which need not exist yet) for deletion.
    void Alloc(const char* path);
    // Whether the name is one this manager registered.
    bool IsTempFileName(const char* path) const;
    // Deletes every registered file now and forgets them. Only files registered by this process are
    // deleted: a child made by fork() leaves its parent's files alone.
    void DeleteAll();

    const CString& GetFolder() const { return m_folder; }

private:
    static std::string Key(const char* path);

    CString m_folder;
    mutable std::mutex m_mutex;
    std::map<std::string, pid_t> m_files;  // normalised name -> process that registered it
};
