/*
 * Binds the path plug-in at run time and wraps its C objects in CCutPath and CCutPreviewDC. Both
 * constructors load the library on demand and count themselves in one process-wide binding; the
 * destructor that brings the count to zero unloads it. Calls into the plug-in are made only while
 * the binding's version is non-zero, and otherwise do nothing. For a placed image, the contours
 * are read into a temporary path, moved to their place on the sheet and then appended to the
 * sheet's path. The binding has no lock of its own.
 */
#include "output/path_plugin.h"

#include "engine/attr_bitim.h"
#include "engine/document_images.h"
#include "engine/placed_img.h"
#include "output/cut_path_matrix.h"
#include "output/cutter_plugin.h"
#include "platform/base/dynamic_library.h"
#include "platform/base/message_service.h"
#include "platform/image/imp_lib.h"

#include <cmath>
#include <memory>

namespace {

constexpr const char* kPathLibrary = "Outliner.dll";
constexpr const char* kVersionMismatch = "Outliner.dll Version mismatch";

// The one load state shared by all wrappers. A non-zero version means that the library is loaded
// and all entry points are set, so callers test version alone before they use a pointer.
struct PathBinding {
    CDynamicLibrary library;
    std::uint16_t version = 0;
    // Wrappers made while the plug-in was loaded; Released unloads the library when this falls to
    // zero.
    int objects = 0;
    bool reported = false;  // the mismatch message of the current failed load was shown
    // Survives an unload, so objects made after a reload get the same settings.
    const CldSettings* settings = nullptr;
    decltype(&OUTLINER_GetVersion) getVersion = nullptr;
    decltype(&OUTLINER_GetInfo) getInfo = nullptr;
    decltype(&OUTLINER_Create) create = nullptr;
    decltype(&OUTLINER_Destroy) destroy = nullptr;
    decltype(&OUTLINER_GetFromFile) getFromFile = nullptr;
    decltype(&OUTLINER_Transform) transform = nullptr;
    decltype(&OUTLINER_AppendFrom) appendFrom = nullptr;
    decltype(&OUTLINER_Cut) cut = nullptr;
    decltype(&OUTLINER_Dump) dump = nullptr;
    decltype(&OUTLINER_FlattenFrom) flattenFrom = nullptr;
    decltype(&OUTLINER_Draw) draw = nullptr;
    decltype(&OUTLINER_CreateCutDC) createCutDC = nullptr;
    decltype(&OUTLINER_DestroyCutDC) destroyCutDC = nullptr;

    // Must run whenever the library is unloaded, since the pointers lead into its code. It leaves
    // version, count and settings alone.
    void ClearEntries() {
        getVersion = nullptr;
        getInfo = nullptr;
        create = nullptr;
        destroy = nullptr;
        getFromFile = nullptr;
        transform = nullptr;
        appendFrom = nullptr;
        cut = nullptr;
        dump = nullptr;
        flattenFrom = nullptr;
        draw = nullptr;
        createCutDC = nullptr;
        destroyCutDC = nullptr;
    }
    // A single missing export makes the whole library unusable, which spares the callers a check
    // per function.
    bool Complete() const {
        return getVersion && getInfo && create && destroy && getFromFile && transform && appendFrom && cut && dump &&
               flattenFrom && draw && createCutDC && destroyCutDC;
    }
};

PathBinding& Binding() {
    static PathBinding binding;
    return binding;
}

// F is deduced from the field being filled, so the export is fetched with the signature the SDK
// header declares.
template <class F>
void Find(CDynamicLibrary& library, F& entry, const char* name) {
    entry = library.GetFunction<F>(name);
}

// Loads when needed; false when the plug-in stays unusable, after telling the user once per failure.
bool EnsureLoaded() {
    PathBinding& b = Binding();
    // While no load has succeeded, each call tries again, so a library installed later is picked
    // up without a restart.
    if (!b.version) LoadPathPlugin();
    if (b.version) return true;
    if (!b.reported) {
        // Set before the box opens, because a message box pumps messages and a nested call could
        // otherwise show a second one.
        b.reported = true;
        AfxMessageBox(kVersionMismatch, MB_OK);
    }
    return false;
}

// Call this only after the plug-in object is destroyed: the last release unloads the library and
// clears the destroy function with it.
void Released() {
    PathBinding& b = Binding();
    if (--b.objects <= 0) {
        b.objects = 0;
        UnloadPathPlugin();
    }
}

bool IsRasterEps(const CAttrBitim& image) {
    const CImpLib* importer = image.GetWindow().GetImporter();
    return importer && importer->GetDllName().CompareNoCase("RdPhs.dll") == 0;
}

// The file's box in points and its source pixels per point; false when the image carries no usable path.
bool SourceBox(const CAbstImg& image, CutPathBox* box, double* pixelsPerPoint) {
    // A box supplied by the document service wins; the bitmap case below is tried only when the
    // service is absent or has no box for this image.
    if (const IDocumentImages* documents = GetDocumentImages()) {
        double b[4];
        if (documents->GetCutBox(image, b, pixelsPerPoint)) {
            *box = CutPathBox{b[0], b[1], b[2], b[3]};
            return true;
        }
    }
    const auto* bitmap = dynamic_cast<const CAttrBitim*>(&image);
    if (!bitmap || !IsRasterEps(*bitmap)) return false;
    const CBitimWindow& window = bitmap->GetWindow();
    // Resolution is in pixels per inch and a point is 1/72 inch. A window 600 pixels wide at 300
    // gives a box 600 / 300 * 72 = 144 points wide and 300 / 72 = 4.17 pixels per point.
    const double d = window.GetResolution();
    // Without a resolution the box would be infinite.
    if (!(d > 0) || !std::isfinite(d) || window.GetWidth() <= 0 || window.GetHeight() <= 0) return false;
    *box = CutPathBox{0, 0, window.GetWidth() / d * 72, window.GetHeight() / d * 72};
    *pixelsPerPoint = d * 0.013888888888888888;
    return true;
}

}  // namespace

void LoadPathPlugin() {
    PathBinding& b = Binding();
    if (b.version) return;
    b.ClearEntries();
    if (CDynamicLibrary::ResolvePath(kPathLibrary).IsEmpty() || !b.library.Load(kPathLibrary)) return;
    CDynamicLibrary& lib = b.library;
    Find(lib, b.getVersion, "OUTLINER_GetVersion");
    Find(lib, b.getInfo, "OUTLINER_GetInfo");
    Find(lib, b.create, "OUTLINER_Create");
    Find(lib, b.destroy, "OUTLINER_Destroy");
    Find(lib, b.getFromFile, "OUTLINER_GetFromFile");
    Find(lib, b.transform, "OUTLINER_Transform");
    Find(lib, b.appendFrom, "OUTLINER_AppendFrom");
    Find(lib, b.cut, "OUTLINER_Cut");
    Find(lib, b.dump, "OUTLINER_Dump");
    Find(lib, b.flattenFrom, "OUTLINER_FlattenFrom");
    Find(lib, b.draw, "OUTLINER_Draw");
    Find(lib, b.createCutDC, "OUTLINER_CreateCutDC");
    Find(lib, b.destroyCutDC, "OUTLINER_DestroyCutDC");
    std::uint16_t version = b.getVersion ? b.getVersion() : 0;
    // The low byte must equal the interface number this program was built with, and the high byte
    // must be at least 1. A word with the right low byte but a high byte of 0 is therefore
    // refused.
    if ((version & 0xFF) != OUTLINER_INTERFACE || (version >> 8) < 1) version = 0;
    if (version && !b.Complete()) version = 0;
    // Stored only after all checks, because a non-zero version is what allows calls through the
    // entry points.
    b.version = version;
    if (version) {
        b.reported = false;
    } else {
        b.ClearEntries();
        b.library.Unload();
    }
}

// Does not look at the object count; Released does that before calling. Clearing the reported flag
// lets the next failed load show its message again.
void UnloadPathPlugin() {
    PathBinding& b = Binding();
    b.ClearEntries();
    b.library.Unload();
    b.version = 0;
    b.reported = false;
}

std::uint16_t GetPathPluginVersion() { return Binding().version; }

void SetPathPluginSettings(const CldSettings* settings) { Binding().settings = settings; }

// If the plug-in cannot be loaded, m_object stays 0 and the object is not counted.
CCutPath::CCutPath(int extractMode) : m_extractMode(extractMode) {
    if (!EnsureLoaded()) return;
    PathBinding& b = Binding();
    m_object = b.create(b.settings, extractMode);
    ++b.objects;
}

CCutPath::~CCutPath() {
    if (!Binding().version) return;
    // The plug-in object has to go first, since Released may unload the code that destroys it.
    if (m_object) Binding().destroy(m_object);
    Released();
}

// Gate for the query and setter methods below. Without an object it returns 0 and leaves data
// untouched, so the getters return the zero they preset. Depending on the code, data is either the
// value itself or the address that receives the answer.
int CCutPath::GetInfo(int code, std::intptr_t in, std::intptr_t data) {
    if (!m_object || !Binding().version) return 0;
    return Binding().getInfo(m_object, code, in, data);
}

int CCutPath::IsEmpty() {
    std::int32_t status = 0;
    GetInfo(OUTLINER_INFO_STATUS, 0, reinterpret_cast<std::intptr_t>(&status));
    return status;
}

int CCutPath::GetCount() {
    std::int32_t count = 0;
    GetInfo(OUTLINER_INFO_COUNT, 0, reinterpret_cast<std::intptr_t>(&count));
    return count;
}

std::intptr_t CCutPath::GetParameter() {
    std::intptr_t value = 0;
    GetInfo(OUTLINER_INFO_GETPARAM, 0, reinterpret_cast<std::intptr_t>(&value));
    return value;
}

void CCutPath::SetParameter(std::intptr_t value) { GetInfo(OUTLINER_INFO_SETPARAM, 0, value); }

void CCutPath::SetProgress(CProgress* progress) {
    GetInfo(OUTLINER_INFO_SETPROGRESS, 0, reinterpret_cast<std::intptr_t>(progress));
}

CProgress* CCutPath::GetProgress() {
    std::intptr_t value = 0;
    GetInfo(OUTLINER_INFO_GETPROGRESS, 0, reinterpret_cast<std::intptr_t>(&value));
    return reinterpret_cast<CProgress*>(value);
}

void CCutPath::Reset() { GetInfo(OUTLINER_INFO_RESET, 0, 0); }

void CCutPath::SetCutter(KNIFER_CONTEXT cutter) { GetInfo(OUTLINER_INFO_SETCUTTER, 0, cutter); }

KNIFER_CONTEXT CCutPath::GetCutter() {
    KNIFER_CONTEXT value = 0;
    GetInfo(OUTLINER_INFO_GETCUTTER, 0, reinterpret_cast<std::intptr_t>(&value));
    return value;
}

void CCutPath::GetFromFile(const char* path, const void* dscInfo) {
    if (m_object && Binding().version) Binding().getFromFile(m_object, path, dscInfo);
}

// Copies the matrix into the plug-in's C layout; the copy lives only for the duration of the call.
void CCutPath::Transform(const CAffineMatrix& m) {
    if (!m_object || !Binding().version) return;
    const OutlinerMatrix matrix{m.a, m.b, m.c, m.d, m.tx, m.ty};
    Binding().transform(m_object, &matrix);
}

void CCutPath::AppendFrom(const CCutPath& other) {
    if (m_object && other.m_object && Binding().version) Binding().appendFrom(m_object, other.m_object);
}

void CCutPath::Cut(CCutterHandle* cutter) {
    if (!m_object || !Binding().version || !cutter || !cutter->GetContext()) return;
    // The cutter is asked for its path sink, and the path object must receive it before the cut
    // starts. If the cutter gives none, null is passed on, which replaces a sink left from an
    // earlier cut.
    const KniferPathSink* sink = nullptr;
    cutter->GetInfo(KNIFER_INFO_PATHSINK, 0, reinterpret_cast<std::intptr_t>(&sink));
    GetInfo(OUTLINER_INFO_SETSINK, 0, reinterpret_cast<std::intptr_t>(sink));
    Binding().cut(m_object, cutter->GetContext());
}

void CCutPath::Draw(CCutPreviewDC* dc) {
    if (m_object && dc && dc->GetContext() && Binding().version) Binding().draw(m_object, dc->GetContext());
}

void CCutPath::AddImagePath(CPlacedImg* placed, double resolution) {
    CAbstImg* image = placed ? placed->GetImage() : nullptr;
    // Written as a negated comparison so that a NaN resolution is refused along with zero and
    // negative ones.
    if (!m_object || !image || !(resolution > 0)) return;
    CutPathBox box;
    double pixelsPerPoint = 0;
    if (!SourceBox(*image, &box, &pixelsPerPoint)) return;
    // A separate path is needed because Transform acts on a whole object: applied to this one, it
    // would also move the contours of images added earlier. The temporary takes over mode, cutter,
    // parameter and progress before it reads the file.
    CCutPath temp(m_extractMode);
    temp.SetCutter(GetCutter());
    temp.SetParameter(GetParameter());
    temp.SetProgress(GetProgress());
    temp.GetFromFile(image->GetSourceName().c_str(), image->GetDscInfo());
    CSize source;
    image->GetSourceSize(&source);
    const CRect& r = placed->GetImageRect();
    temp.Transform(ImagePathMatrix(box, pixelsPerPoint, image->GetRotation(), source, image->GetScaleX(),
                                   image->GetScaleY(), CPoint(r.left, r.top), resolution));
    AppendFrom(temp);
}

CCutPreviewDC::CCutPreviewDC(const OutlinerCanvas* canvas) {
    if (!EnsureLoaded()) return;
    m_context = Binding().createCutDC(canvas);
    ++Binding().objects;
}

// As with CCutPath, the context is destroyed before the count is released.
CCutPreviewDC::~CCutPreviewDC() {
    if (!Binding().version) return;
    if (m_context) Binding().destroyCutDC(m_context);
    Released();
}
