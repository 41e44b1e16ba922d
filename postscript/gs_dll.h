// CGsDll: the binding of the interpreter library. Loads the library, binds its eleven entry points,
// checks its revision, starts and stops the interpreter, feeds it text, and hands the library's
// callback messages to virtual operations. The callback carries no context, so it reaches the one
// current binding through a process-wide pointer: at most one CGsDll exists at a time. While an
// interpreter runs, its binding stays the current one and no other binding can start one.
#pragma once

#include "platform/base/dynamic_library.h"
#include "platform/gs/gsdll_api.h"

class CGsDll {
public:
    enum Result : int {
        gsOk = 0,
        gsLoadFailed = 1,     // the library could not be loaded
        gsMissingEntry = 2,   // an entry point is missing
        gsWrongRevision = 3,  // the library's revision is not the expected one
        gsNoLibrary = 4,
        gsNotStarted = 5,
        gsAlreadyStarted = 6,
    };

    CGsDll();
    virtual ~CGsDll();
    CGsDll(const CGsDll&) = delete;
    CGsDll& operator=(const CGsDll&) = delete;

    // The name as given (a bare name means the plug-in folder), then its file part in the program's
    // folder, then the bare file part. Answers 0, 1, 2 or 3; after a failure no library is loaded.
    int Load(const char* name, long expectedRevision);
    // Stops the interpreter when it runs, forgets the entry points, frees the library.
    void Unload();
    // argv holds argc entries and a null one. Answers 0, 4, 6 (also while another binding's
    // interpreter runs) or the interpreter's code.
    int Init(void* window, int argc, char** argv);
    // Answers 0, 4 or 5. The end of the execution is skipped after an execute failed.
    int Exit();
    int Restart(int argc, char** argv);
    // Answers 4, 5 or the interpreter's result.
    int Execute(const char* text, int length);

    bool IsLoaded() const { return m_library.IsLoaded(); }
    bool IsStarted() const { return m_started != 0; }
    int GetLastResult() const { return m_lastResult; }
    // Why the last Load failed, for messages.
    const CString& GetLoadError() const { return m_loadError; }

    static CGsDll* GetCurrent();

    virtual int OnStdin(char* buffer, int length);
    virtual int OnStdout(const char* text, int length);
    virtual void OnDevice(void* device, bool opened);
    virtual void OnSync(void* device);
    virtual void OnPage(void* device);
    virtual void OnSize(void* device, int width, int height);
    virtual int OnPoll();
    virtual void OnRows(long rowsDone, long totalRows);
    virtual void OnExtraMessage(const char* text);

private:
    bool LoadAnyName(const char* name);
    bool BindEntries();
    void ForgetEntries();

    CDynamicLibrary m_library;
    PFN_gsdll_revision m_revision = nullptr;
    PFN_gsdll_init m_init = nullptr;
    PFN_gsdll_execute_begin m_executeBegin = nullptr;
    PFN_gsdll_execute_cont m_executeCont = nullptr;
    PFN_gsdll_execute_end m_executeEnd = nullptr;
    PFN_gsdll_exit m_exit = nullptr;
    void* m_unused[5] = {};  // lock_device, copy_dib, copy_palette, draw, get_bitmap_row: bound, never called
    void* m_window = nullptr;
    int m_started = 0;
    int m_lastResult = 0;
    CString m_loadError;
};

// The callback given to gsdll_init; dispatches to the current binding.
extern "C" int GsDllCallback(int message, char* str, unsigned long count);
