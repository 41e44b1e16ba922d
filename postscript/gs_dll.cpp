// The interpreter library binding and its callback dispatch.
#include "postscript/gs_dll.h"

#include <cstdint>

#include "platform/base/paths.h"

namespace {
// The callback receives no object, so this pointer is how a message finds its binding. It is
// shared by all bindings, which is why only one may have a started interpreter.
CGsDll* g_current = nullptr;
}

// A running interpreter keeps the callback: a binding made while it runs (from a window's event
// handling inside a callback) does not take it over.
CGsDll::CGsDll() {
    if (!g_current || !g_current->IsStarted()) g_current = this;
}

CGsDll::~CGsDll() {
    // Unloading comes first, so that messages sent while the interpreter exits still find a
    // current binding.
    Unload();
    if (g_current == this) g_current = nullptr;
}

CGsDll* CGsDll::GetCurrent() { return g_current; }

// Tries the name as given, then the same file beside the program, then the bare file name. The
// error text of the first attempt is kept, since it concerns the path that was asked for.
bool CGsDll::LoadAnyName(const char* name) {
    if (m_library.Load(name)) return true;
    m_loadError = m_library.GetLastError();
    const CString file = SplitFileName(name);
    if (file.IsEmpty()) return false;
    const CString besideProgram = BuildOnExeDirPathName(file);
    if (!besideProgram.IsEmpty() && m_library.Load(besideProgram)) return true;
    return m_library.Load(file);
}

// The indexes follow the order of kGsDllEntryNames; a change there must be repeated here. All
// eleven entries must exist, though just the first six are called.
bool CGsDll::BindEntries() {
    void* entries[11] = {};
    for (int i = 0; i < 11; ++i) {
        entries[i] = m_library.GetSymbol(kGsDllEntryNames[i]);
        if (!entries[i]) {
            m_loadError = m_library.GetLastError();
            return false;
        }
    }
    m_revision = reinterpret_cast<PFN_gsdll_revision>(entries[0]);
    m_init = reinterpret_cast<PFN_gsdll_init>(entries[1]);
    m_executeBegin = reinterpret_cast<PFN_gsdll_execute_begin>(entries[2]);
    m_executeCont = reinterpret_cast<PFN_gsdll_execute_cont>(entries[3]);
    m_executeEnd = reinterpret_cast<PFN_gsdll_execute_end>(entries[4]);
    m_exit = reinterpret_cast<PFN_gsdll_exit>(entries[5]);
    for (int i = 0; i < 5; ++i) m_unused[i] = entries[6 + i];
    return true;
}

void CGsDll::ForgetEntries() {
    m_revision = nullptr;
    m_init = nullptr;
    m_executeBegin = nullptr;
    m_executeCont = nullptr;
    m_executeEnd = nullptr;
    m_exit = nullptr;
    for (void*& entry : m_unused) entry = nullptr;
}

int CGsDll::Load(const char* name, long expectedRevision) {
    // A loaded library is kept as it is: neither the name nor the revision is compared again.
    if (IsLoaded()) return gsOk;
    m_loadError.Empty();
    if (!LoadAnyName(name ? name : "")) {
        if (m_loadError.IsEmpty()) m_loadError = m_library.GetLastError();
        return gsLoadFailed;
    }
    if (!BindEntries()) {
        Unload();
        return gsMissingEntry;
    }
    long revision = 0;
    m_revision(nullptr, nullptr, &revision, nullptr);
    if (revision != expectedRevision) {
        m_loadError = FormatString("the library has revision %ld, %ld is expected", revision, expectedRevision);
        Unload();
        return gsWrongRevision;
    }
    return gsOk;
}

void CGsDll::Unload() {
    // Exit calls through the bound entries, so it has to run before they are cleared and the
    // library is released.
    if (IsStarted()) Exit();
    ForgetEntries();
    m_library.Unload();
}

int CGsDll::Init(void* window, int argc, char** argv) {
    m_lastResult = 0;
    if (!IsLoaded()) return gsNoLibrary;
    if (IsStarted()) return gsAlreadyStarted;
    if (g_current && g_current != this && g_current->IsStarted()) return gsAlreadyStarted;
    // Set before m_init, because the interpreter may already call back during its start.
    g_current = this;
    if (const int code = m_init(GsDllCallback, window, argc, argv); code != 0) return code;
    const int code = m_executeBegin();
    if (code == 0) {
        m_started = 1;
        m_window = window;
    }
    return code;
}

int CGsDll::Exit() {
    if (!IsLoaded()) return gsNoLibrary;
    if (!IsStarted()) return gsNotStarted;
    // The execute sequence is closed only when the last Execute returned 0; after any other result
    // the interpreter is just told to exit.
    if (m_lastResult == 0) m_executeEnd();
    m_exit();
    m_window = nullptr;
    m_started = 0;
    return gsOk;
}

int CGsDll::Restart(int argc, char** argv) {
    // Exit clears m_window, so the window is saved for the new start. Exit's result is ignored, so
    // a binding that is not started can be restarted too.
    void* window = m_window;
    Exit();
    return Init(window, argc, argv);
}

int CGsDll::Execute(const char* text, int length) {
    if (!IsLoaded()) return gsNoLibrary;
    if (!IsStarted()) return gsNotStarted;
    // Kept because Exit decides by it whether to call m_executeEnd; Init resets it to 0.
    m_lastResult = m_executeCont(text, length);
    return m_lastResult;
}

// The defaults let a job run unattended: 0 characters from stdin means end of input, returning the
// full length reports all output as taken, and 0 from the poll lets the interpreter continue.
int CGsDll::OnStdin(char*, int) { return 0; }
int CGsDll::OnStdout(const char*, int length) { return length; }
void CGsDll::OnDevice(void*, bool) {}
void CGsDll::OnSync(void*) {}
void CGsDll::OnPage(void*) {}
void CGsDll::OnSize(void*, int, int) {}
int CGsDll::OnPoll() { return 0; }
void CGsDll::OnRows(long, long) {}
void CGsDll::OnExtraMessage(const char*) {}

extern "C" int GsDllCallback(int message, char* str, unsigned long count) {
    CGsDll* dll = CGsDll::GetCurrent();
    if (!dll) return 0;
    switch (message) {
        case GSDLL_STDIN: return dll->OnStdin(str, int(count));
        case GSDLL_STDOUT: return dll->OnStdout(str, int(count));
        case GSDLL_DEVICE: dll->OnDevice(str, count == 1); return 0;
        case GSDLL_SYNC: dll->OnSync(str); return 0;
        case GSDLL_PAGE: dll->OnPage(str); return 0;
        // Two 16-bit sizes share one count, the low half first: 0x03200258 is passed on as 600 and
        // 800.
        case GSDLL_SIZE: dll->OnSize(str, int(count & 0xFFFF), int((count >> 16) & 0xFFFF)); return 0;
        case GSDLL_POLL: return dll->OnPoll();
        // For this message str carries a number instead of an address, so it is converted and must
        // not be dereferenced.
        case GSDLL_ROWS: dll->OnRows(long(count), long(reinterpret_cast<std::uintptr_t>(str))); return 0;
        case GSDLL_EXTRA: dll->OnExtraMessage(str ? str : ""); return 0;
        default: return 0;
    }
}
