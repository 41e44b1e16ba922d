/*
 * Binds the cutter plug-in library at run time and passes the program's requests on to it. One
 * binding for the whole process holds the library, its entry points and a count of handles: a
 * handle made while nothing is loaded loads it, and the last counted one to go unloads it. A
 * handle owns the settings and the context created from them, and its queries and settings go
 * through the single GetInfo entry, told apart by a code. Without a library or context the plug-in
 * is not called and neutral values come back.
 */
#include "output/cutter_plugin.h"

#include <cmath>

#include "engine/attr_bitim.h"
#include "engine/document_images.h"
#include "platform/image/imp_lib_mgr.h"
#include "engine/placed_img.h"
#include "output/plugin_settings.h"
#include "output/sheet_cutting.h"
#include "platform/base/dynamic_library.h"
#include "platform/base/file.h"
#include "platform/base/paths.h"

namespace {

constexpr const char* kCutterLibrary = "Knifer.dll";

// A version other than 0 marks the binding as usable: it is set only after every entry has been
// found.
struct CutterBinding {
    CDynamicLibrary library;
    std::uint16_t version = 0;
    int handles = 0;
    decltype(&KNIFER_GetVersion) getVersion = nullptr;
    decltype(&KNIFER_GetInfo) getInfo = nullptr;
    decltype(&KNIFER_Create) create = nullptr;
    decltype(&KNIFER_Destroy) destroy = nullptr;
    decltype(&KNIFER_JobOpen) jobOpen = nullptr;
    decltype(&KNIFER_JobClose) jobClose = nullptr;
    decltype(&KNIFER_StartJob) startJob = nullptr;
    decltype(&KNIFER_EndJob) endJob = nullptr;
    decltype(&KNIFER_StartPass) startPass = nullptr;
    decltype(&KNIFER_EndPass) endPass = nullptr;

    // The pointers lead into the library's code, so they must not outlive its unloading.
    void ClearEntries() {
        getVersion = nullptr;
        getInfo = nullptr;
        create = nullptr;
        destroy = nullptr;
        jobOpen = nullptr;
        jobClose = nullptr;
        startJob = nullptr;
        endJob = nullptr;
        startPass = nullptr;
        endPass = nullptr;
    }
    bool Complete() const {
        return getVersion && getInfo && create && destroy && jobOpen && jobClose && startJob && endJob &&
               startPass && endPass;
    }
};

CutterBinding& Binding() {
    static CutterBinding binding;
    return binding;
}

template <class F>
void Find(CDynamicLibrary& library, F& entry, const char* name) {
    entry = library.GetFunction<F>(name);
}

bool FileExists(const CString& path) {
    CFileStatus status;
    return !path.IsEmpty() && CFile::GetStatus(path, status);
}

}  // namespace

std::uint16_t LoadCutterPlugin() {
    CutterBinding& b = Binding();
    if (b.version) return b.version;
    b.ClearEntries();
    // A library that is not found or does not load leaves the version at 0, so the next call tries
    // again.
    if (CDynamicLibrary::ResolvePath(kCutterLibrary).IsEmpty() || !b.library.Load(kCutterLibrary)) return b.version;
    CDynamicLibrary& lib = b.library;
    Find(lib, b.getVersion, "KNIFER_GetVersion");
    Find(lib, b.getInfo, "KNIFER_GetInfo");
    Find(lib, b.create, "KNIFER_Create");
    Find(lib, b.destroy, "KNIFER_Destroy");
    Find(lib, b.jobOpen, "KNIFER_JobOpen");
    Find(lib, b.jobClose, "KNIFER_JobClose");
    Find(lib, b.startJob, "KNIFER_StartJob");
    Find(lib, b.endJob, "KNIFER_EndJob");
    Find(lib, b.startPass, "KNIFER_StartPass");
    Find(lib, b.endPass, "KNIFER_EndPass");
    std::uint16_t version = b.getVersion ? b.getVersion() : 0;
    // The low byte must equal the interface number and the high byte must be at least 1. Were the
    // interface number 1, 0x0201 would pass, but 0x0001 and 0x0102 would not.
    if ((version & 0xFF) != KNIFER_INTERFACE || (version >> 8) < 1) version = 0;
    // One missing entry refuses the whole library, so callers need to test only the version and
    // not each pointer.
    if (version && !b.Complete()) version = 0;
    b.version = version;
    if (!version) {
        b.ClearEntries();
        b.library.Unload();
    }
    return version;
}

// Handles still alive find version 0 afterwards and make no calls while the library stays
// unloaded.
void UnloadCutterPlugin() {
    CutterBinding& b = Binding();
    b.ClearEntries();
    b.library.Unload();
    b.version = 0;
}

std::uint16_t GetCutterPluginVersion() { return Binding().version; }

CCutterHandle::CCutterHandle(CDeviceEnv* cutEnvironment) {
    CutterBinding& b = Binding();
    if (!b.version) LoadCutterPlugin();
    if (!b.version) return;
    m_settings = std::make_unique<CPluginSettings>(cutEnvironment);
    m_context = b.create(m_settings->Get());
    // The handle counts even when create returned no context, and m_counted lets the destructor
    // take back exactly what was added here.
    m_counted = true;
    ++b.handles;
}

CCutterHandle::~CCutterHandle() {
    CutterBinding& b = Binding();
    // A handle made without a library was never counted, so it must not lower the count for the
    // others.
    if (!m_counted || !b.version) return;
    if (m_context) b.destroy(m_context);  // a refused environment has nothing to release
    if (--b.handles <= 0) {
        b.handles = 0;
        UnloadCutterPlugin();
    }
}

// Depending on the code, the two last arguments carry a number or a pointer. Without a context
// nothing is written through data, so callers set their variable to a default first.
int CCutterHandle::GetInfo(int code, std::intptr_t in, std::intptr_t data) {
    if (!m_context || !Binding().version) return 0;
    return Binding().getInfo(m_context, code, in, data);
}

int CCutterHandle::Margin(int code) {
    double millimetres = 0.0;
    GetInfo(code, 0, reinterpret_cast<std::intptr_t>(&millimetres));
    // The factor is 1800 / 25.4, so the margin comes out in 1/1800 inch, cut toward zero: 10 mm
    // give 708.66 and so 708.
    double value = std::trunc(millimetres * 70.86614173228347);
    // Converting a double outside the range of int is undefined. The test is written negated so
    // that a NaN, which fails both comparisons, also gives 0.
    if (!(value > -2147483648.0 && value < 2147483647.0)) return 0;
    return static_cast<int>(value);
}

int CCutterHandle::AskInt(int code) {
    std::int32_t value = 0;
    GetInfo(code, 0, reinterpret_cast<std::intptr_t>(&value));
    return value;
}

int CCutterHandle::GetMarginLeft() { return Margin(KNIFER_INFO_MARGINLEFT); }
int CCutterHandle::GetMarginRight() { return Margin(KNIFER_INFO_MARGINRIGHT); }
int CCutterHandle::GetMarginTop() { return Margin(KNIFER_INFO_MARGINTOP); }
int CCutterHandle::GetMarginBottom() { return Margin(KNIFER_INFO_MARGINBOTTOM); }

CString CCutterHandle::GetMarkFile() {
    const char* name = nullptr;
    GetInfo(KNIFER_INFO_MARKFILE, 0, reinterpret_cast<std::intptr_t>(&name));
    if (!name || !*name) return CString();
    CString file = SplitFileName(name);  // a plug-in's name never leaves the program's folders
    // The program's own folder comes before its System folder; a name found in neither gives an
    // empty path, and so no mark image.
    CString candidate = BuildOnExeDirPathName(file);
    if (FileExists(candidate)) return candidate;
    candidate = BuildFileName(BuildOnExeDirPathName("System"), file);
    if (FileExists(candidate)) return candidate;
    return CString();
}

int CCutterHandle::GetMarkCorners() { return AskInt(KNIFER_INFO_MARKCORNERS); }

int CCutterHandle::HasMark(int corner) {
    // Corners 1 and 2 change places in the plug-in's mask: a mask of 4 has only bit 2 set, which
    // makes HasMark(1) return 1 and HasMark(2) return 0.
    static const int kBits[4] = {0, 2, 1, 3};
    if (corner < 0 || corner > 3) return 0;
    return (GetMarkCorners() >> kBits[corner]) & 1;
}

int CCutterHandle::GetMarkMode() { return AskInt(KNIFER_INFO_MARKMODE); }

std::unique_ptr<CPlacedImg> CCutterHandle::CreateMarkImage(CImpLibMgr* importerManager, double resolution) {
    const CString path = GetMarkFile();
    CImpLib* importer = nullptr;
    if (path.IsEmpty() || !importerManager || !importerManager->FindImporter(path.c_str(), &importer, nullptr))
        return nullptr;
    std::unique_ptr<CAbstImg> image;
    // FindImporter can succeed and still leave the importer null; the file is then opened as a
    // document, if document support is there.
    if (importer) {
        image = std::make_unique<CAttrBitim>(importer, path, nullptr);
    } else if (IDocumentImages* documents = GetDocumentImages()) {
        // A PostScript or PDF mark file.
        image = documents->Create(path, importerManager, resolution);
    }
    if (!image || image->GetErrorCode() != 0 || !image->IsValid()) return nullptr;
    auto mark = std::make_unique<CPlacedImg>(std::move(image), nullptr);
    mark->SetRegistrationMark();
    return mark;
}

int CCutterHandle::GetMarkLength(CImpLibMgr* importerManager, double resolutionX, double) {
    // The negated test turns away NaN along with zero and negative values, before the division
    // below.
    if (!(resolutionX > 0)) return 0;
    const std::unique_ptr<CPlacedImg> mark = CreateMarkImage(importerManager, resolutionX);
    if (!mark) return 0;
    const std::int64_t h = std::int64_t(mark->GetOuter().bottom) - mark->GetOuter().top;
    std::int64_t length = 0;
    // Corners 0 and 1 together add one mark height, and corners 2 and 3 another. With a mark 300
    // pixels high at 300 dpi and both pairs present, 600 / 300 * 1800 gives 3600, which is two
    // inches.
    if (HasMark(0) || HasMark(1)) length = h;
    if (HasMark(2) || HasMark(3)) length += h;
    return static_cast<int>(std::trunc(double(length) / resolutionX * 1800.0));
}

// The plug-in receives the address of the parameter, which is valid only during the call; the
// width below is passed in the same way.
void CCutterHandle::SetSheetLength(double millimetres) {
    GetInfo(KNIFER_INFO_SHEETLENGTH, 0, reinterpret_cast<std::intptr_t>(&millimetres));
}
void CCutterHandle::SetSheetWidth(double millimetres) {
    GetInfo(KNIFER_INFO_SHEETWIDTH, 0, reinterpret_cast<std::intptr_t>(&millimetres));
}
void CCutterHandle::SetSheetSize(double length, double width) {
    SetSheetLength(length);
    SetSheetWidth(width);
}
void CCutterHandle::SetAbortProc(std::int32_t (*procedure)()) {
    GetInfo(KNIFER_INFO_ABORTPROC, 0, reinterpret_cast<std::intptr_t>(procedure));
}
void CCutterHandle::SetAbortBox(void* box) { GetInfo(KNIFER_INFO_ABORTBOX, 0, reinterpret_cast<std::intptr_t>(box)); }
void CCutterHandle::SetProgress(void* progress) {
    GetInfo(KNIFER_INFO_PROGRESS, 0, reinterpret_cast<std::intptr_t>(progress));
}
void CCutterHandle::SendJobName(const char* text) {
    // A null text is sent as an empty string, so the plug-in always gets a valid pointer here.
    GetInfo(KNIFER_INFO_JOBNAME, 0, reinterpret_cast<std::intptr_t>(text ? text : ""));
}
int CCutterHandle::EditCutSettings(void* dialog, const char* text) {
    return GetInfo(KNIFER_INFO_EDITSETTINGS, reinterpret_cast<std::intptr_t>(dialog),
                   reinterpret_cast<std::intptr_t>(text ? text : ""));
}
int CCutterHandle::EditCutterOptions(void* dialog, const char* text) {
    GetInfo(KNIFER_INFO_EDITCOLORS, reinterpret_cast<std::intptr_t>(dialog),
            reinterpret_cast<std::intptr_t>(text ? text : ""));
    // The dialog call's own result is dropped; whether the options changed is asked for
    // separately.
    return AskInt(KNIFER_INFO_COLORSCHANGED);
}
void CCutterHandle::SetCutSettings(const char* text) {
    GetInfo(KNIFER_INFO_SETCOLOR, 0, reinterpret_cast<std::intptr_t>(text ? text : ""));
}
int CCutterHandle::HasChanged() { return AskInt(KNIFER_INFO_CHANGED); }

int CCutterHandle::OpenJob() { return m_context && Binding().version ? Binding().jobOpen(m_context) : 0; }
void CCutterHandle::CloseJob() {
    if (m_context && Binding().version) Binding().jobClose(m_context);
}
int CCutterHandle::StartJob() { return m_context && Binding().version ? Binding().startJob(m_context) : 0; }
void CCutterHandle::EndJob() {
    if (m_context && Binding().version) Binding().endJob(m_context);
}
void CCutterHandle::StartPass() {
    if (m_context && Binding().version) Binding().startPass(m_context);
}
// Without a plug-in the result is 1, whereas OpenJob and StartJob give 0 in that case.
int CCutterHandle::EndPass() { return m_context && Binding().version ? Binding().endPass(m_context) : 1; }

int CCutDevice::StartJob() {
    // The name goes to the plug-in before the job starts; an empty one is not sent.
    if (!m_jobName.IsEmpty()) SendJobName(m_jobName);
    return CCutterHandle::StartJob();
}

void CCutDevice::SetExtractMode(int mode) {
    // Setting the mode already in force does not count as a change.
    if (mode == m_extractMode) return;
    m_changed = 1;
    m_extractMode = mode;
}

std::unique_ptr<CPlacedImg> CCutDevice::CreateMarkImage(CImpLibMgr* importerManager, double resolution) {
    return CCutterHandle::CreateMarkImage(importerManager, resolution);
}

// The leading :: reaches the free function, which the method of the same name would otherwise
// hide.
int CCutDevice::CutSheet(CSheet& sheet, CProgress* progress) { return ::CutSheet(sheet, *this, progress); }

int CCutDevice::TakeChanged() {
    // Either the plug-in's report or the device's own flag counts, and the result is 0 or 1. Only
    // the own flag is cleared here, so a second call in a row rests on the plug-in's answer alone.
    int changed = HasChanged() || m_changed;
    m_changed = 0;
    return changed;
}
