// The importer registry and the file-type detection.
#include "platform/image/imp_lib_mgr.h"

#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/paths.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kProbe = 512;
// Indexed by the file type code that DetectImageFileType returns; a null slot is a type without a
// built-in importer.
const char* const kBuiltinDll[6] = {nullptr, "RdTiff.dll", "RdBmp.dll", nullptr, "RdPhs.dll", "RdCgr.dll"};
constexpr char kCreator[] = "%%Creator: Adobe Photoshop";

// Up to kProbe bytes at offset; -1 when reading fails.
ssize_t ReadAt(int fd, off_t offset, unsigned char* buffer) {
    // pread may return fewer bytes than asked, so it is repeated until the buffer is full or the
    // file ends. An offset past the end gives 0, not an error.
    size_t done = 0;
    while (done < kProbe) {
        ssize_t r = ::pread(fd, buffer + done, kProbe - done, offset + off_t(done));
        if (r < 0) return -1;
        if (r == 0) break;
        done += size_t(r);
    }
    return ssize_t(done);
}

bool Begins(const unsigned char* bytes, size_t n, const char* text) {
    const size_t len = std::strlen(text);
    // The length is tested first so that memcmp never reads beyond the n bytes that were filled.
    return n >= len && std::memcmp(bytes, text, len) == 0;
}

// The editor's EPS: its second line is the Creator comment. Only the bytes read count.
bool PhotoshopTest(const unsigned char* bytes, size_t n) {
    size_t i = 0;
    while (i < n && bytes[i] != '\r' && bytes[i] != '\n') ++i;
    // No line end within the bytes read, so there is no second line to test.
    if (i == n) return false;
    // CR, LF and CR LF all end the first line. For "%!PS-Adobe-3.0\r\n%%Creator" i goes from the
    // CR to the LF, and the next step puts it on the first "%".
    if (bytes[i] == '\r' && i + 1 < n && bytes[i + 1] == '\n') ++i;
    ++i;
    // Leaves out the terminating zero, so a version text may follow the name.
    const size_t len = sizeof(kCreator) - 1;
    return n - i >= len && std::memcmp(bytes + i, kCreator, len) == 0;
}

int PostScriptType(const unsigned char* bytes, size_t n) {
    return PhotoshopTest(bytes, n) ? IMG_TYPE_PHOTOSHOP : IMG_TYPE_POSTSCRIPT;
}

// "*.tif, RdTiff.dll,Tiff" gives "*.tif", "RdTiff.dll" and "Tiff". Blanks are removed only in
// front of a field. An empty value gives one empty field, and a comma at the end adds another.
std::vector<CString> SplitFields(const CString& value) {
    std::vector<CString> fields;
    const std::string& s = value.str();
    size_t start = 0;
    for (;;) {
        size_t comma = s.find(',', start);
        CString field(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        field.TrimLeft();
        fields.push_back(field);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return fields;
}

}  // namespace

int DetectImageFileType(const char* path) {
    if (!path || !*path) return IMG_TYPE_NOFILE;
    // O_NONBLOCK keeps the open itself from waiting for a writer when the path is a pipe; the
    // check below then rejects it.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return IMG_TYPE_NOFILE;
    struct stat st;
    // Only regular files: reading a pipe or a device could wait for ever.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return IMG_TYPE_NOFILE;
    }
    unsigned char b[kProbe];
    const ssize_t got = ReadAt(fd, 0, b);
    if (got < 0) {
        ::close(fd);
        return IMG_TYPE_NOFILE;
    }
    const size_t n = size_t(got);
    // A readable file that matches no signature, even an empty one, ends as unknown; "no file" is
    // kept for paths that cannot be opened or read.
    int type = IMG_TYPE_UNKNOWN;
    if (n > 1 && b[0] == 'B' && b[1] == 'M') {
        type = IMG_TYPE_BMP;
    } else if (n > 7 && ((b[0] == 'I' && b[1] == 'I' && b[2] == 42 && b[3] == 0) ||
                         (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42))) {
        type = IMG_TYPE_TIFF;
    } else if (n > 9 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF && b[3] == 0xE0 && std::memcmp(b + 6, "JFIF", 4) == 0) {
        // Only the JFIF form is recognised; a JPEG that starts with an Exif segment (FF E1) stays
        // unknown.
        type = IMG_TYPE_JPEG;
    } else if (n > 4 && (Begins(b, n, "%!PS") || (b[0] == 0x04 && Begins(b + 1, n - 1, "%!PS")))) {
        // A leading Ctrl-D (0x04) does not disturb the Creator test, which skips the first line
        // whatever it holds.
        type = PostScriptType(b, n);
    } else if (n > 11 && b[0] == 0xC5 && b[1] == 0xD0 && b[2] == 0xD3 && b[3] == 0xC6) {
        // A DOS EPS file starts with a binary header; bytes 4 to 7 hold the little-endian offset
        // of its PostScript part, so 1E 00 00 00 means 30.
        const off_t offset = off_t(uint32_t(b[4]) | (uint32_t(b[5]) << 8) | (uint32_t(b[6]) << 16) | (uint32_t(b[7]) << 24));
        unsigned char ps[kProbe];
        const ssize_t m = ReadAt(fd, offset, ps);
        // m is compared while still signed, so a failed read (-1) is not turned into a huge size.
        // Without PostScript at the offset the type stays unknown.
        if (m >= 4 && Begins(ps, size_t(m), "%!PS")) type = PostScriptType(ps, size_t(m));
    } else if (n > 4 && Begins(b, n, "%PDF-")) {
        type = IMG_TYPE_PDF;
    } else if (n > 3 && Begins(b, n, "CGDS")) {
        type = IMG_TYPE_COLORGRID;
    }
    ::close(fd);
    return type;
}

CImpLibMgr::CImpLibMgr(CIniFile* settings) : m_settings(settings) {
    for (int type = 0; type < 6; ++type) {
        if (!kBuiltinDll[type]) continue;
        // Set anew for each plug-in, because the constructor overwrites it with 0 on failure. An
        // importer that failed is destroyed and its slot stays null.
        std::uint16_t status = 260;
        auto importer = std::make_unique<CImpLib>(settings, &status, kBuiltinDll[type]);
        if (status != 0) m_builtins[type] = std::move(importer);
    }
    // The list comes from the main settings file even when another one was passed in; that one
    // only goes on to the importers.
    for (const CString& key : IniFile.SectionKeys(IniImportLibs)) {
        const std::vector<CString> fields = SplitFields(IniFile.GetString(IniImportLibs, key, ""));
        Entry e;
        e.description = key;
        e.pattern = fields.size() > 0 ? fields[0] : CString();
        e.dllName = fields.size() > 1 ? fields[1] : CString();
        // Without a third field the section is the DLL name less its extension; a third field that
        // is present but empty is kept.
        e.section = fields.size() > 2 ? fields[2] : SplitPathNoExtName(e.dllName);
        // Each entry adds a pair for the file dialog, such as "TIFF (*.tif)|*.tif|".
        m_filter += e.description + " (" + e.pattern + ")|" + e.pattern + "|";
        m_entries.push_back(std::move(e));
    }
}

CImpLibMgr::~CImpLibMgr() = default;

CImpLib* CImpLibMgr::GetImporter(int i) {
    if (i < 0 || i >= GetCount()) return nullptr;
    Entry& e = m_entries[size_t(i)];
    // Plug-ins are loaded on first use. A failure is not remembered, so the next call tries again.
    // The manager keeps ownership of the importer.
    if (!e.importer) {
        std::uint16_t status = 260;
        auto importer = std::make_unique<CImpLib>(m_settings, &status, e.dllName);
        if (status != 0) {
            importer->SetSection(e.section);
            importer->SetImportMgr(this);
            e.importer = std::move(importer);
        }
    }
    return e.importer.get();
}

CImpLib* CImpLibMgr::GetBuiltinImporter(int type) const {
    return type >= 0 && type < 6 ? m_builtins[type].get() : nullptr;
}

int CImpLibMgr::FindImporter(const char* path, CImpLib** importer, int* type) {
    const int code = DetectImageFileType(path);
    if (type) *type = code;
    if (importer) *importer = GetBuiltinImporter(code);
    // The result speaks only of the type: a TIFF file gives 1 even when its plug-in did not load
    // and *importer is null.
    return IsSupportedType(code);
}

int CImpLibMgr::IsSupportedType(int type) {
    switch (type) {
    case IMG_TYPE_TIFF:
    case IMG_TYPE_BMP:
    case IMG_TYPE_PHOTOSHOP:
    case IMG_TYPE_COLORGRID:
    case IMG_TYPE_PDF:
    case IMG_TYPE_POSTSCRIPT: return 1;
    default: return 0;
    }
}

CImpLib* CImpLibMgr::FindImporterByDll(const char* dll, const char* section) {
    const char* d = dll ? dll : "";
    const char* s = section ? section : "";
    for (int i = 0; i < GetCount(); ++i) {
        const Entry& e = m_entries[size_t(i)];
        // The first entry that matches in both name and section decides, even if it fails to load
        // and gives null.
        if (EqualsNoCaseAscii(e.dllName.str(), d) && EqualsNoCaseAscii(e.section.str(), s)) return GetImporter(i);
    }
    // Built-in importers are matched by name alone, so an unknown section still finds them; the
    // result is null if that plug-in did not load.
    for (int type = 0; type < 6; ++type)
        if (kBuiltinDll[type] && EqualsNoCaseAscii(kBuiltinDll[type], d)) return m_builtins[type].get();
    return nullptr;
}
