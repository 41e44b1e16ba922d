// Plate lookup, the plate comment forms and the confinement of plate files to the document's folder.
#include "postscript/plate_list.h"

#include <cstring>
#include <filesystem>

#include "postscript/dsc_token.h"

namespace {

namespace fs = std::filesystem;

// Turns plate comments into entries, finds entries by plate index and works out which file holds a
// plate. ParsePlateComment recognises the keyword and hands the value to ParsePlateFile or
// MakePlateEntry; GetFilePath later resolves the entry's file name against the document's folder
// and gives an empty string for a name that leads outside it. Process plates are told from spot
// plates by name alone, in any letter case, under either of two sets of names.
const char* const kProcessNames[4] = {"Cyan", "Magenta", "Yellow", "Black"};
const char* const kAlternateNames[4] = {"Cyan", "Magenta", "Gelb", "Schwarz"};
constexpr size_t kMaxPlateName = 127;
constexpr size_t kMaxPlateFile = 260;

// The word in any letter case at p; the position behind it or null.
const char* SkipWordNoCase(const char* p, const char* word) {
    size_t n = std::strlen(word);
    // The length test comes first so that the view never reaches past the terminator.
    if (std::strlen(p) < n || !EqualsNoCaseAscii(std::string_view(p, n), word)) return nullptr;
    return p + n;
}

CString Trimmed(CString text) {
    text.Trim();
    return text;
}

bool HasFolderPart(const CString& name) { return name.Find('/') >= 0 || name.Find('\\') >= 0; }

bool HasDriveLetter(const std::string& name) {
    return name.size() >= 2 && name[1] == ':' &&
           ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

// The document's folder (SplitPathName), absolute and without "." or "..".
fs::path DocumentFolder(const CString& documentPath) {
    fs::path folder = fs::path(documentPath.str()).parent_path();
    // A bare file name has no parent path; its folder is the current one.
    if (folder.empty()) folder = ".";
    std::error_code ec;
    fs::path absolute = fs::absolute(folder, ec);
    return (ec ? folder : absolute).lexically_normal();
}

// True when path lies in folder or below it; both lexically normal.
bool IsInside(const fs::path& path, const fs::path& folder) {
    // Comparing path components keeps sibling folders apart: /jobs2/a.eps relative to /jobs starts
    // with "..", though the strings share a prefix. The folder itself gives "." and is refused.
    fs::path relative = path.lexically_relative(folder);
    if (relative.empty()) return false;
    auto first = relative.begin();
    return *first != ".." && *first != "." && !relative.is_absolute();
}

}  // namespace

bool CPlateEntry::IsSpotPlate() const {
    for (int i = 0; i < 4; ++i)
        if (EqualsNoCaseAscii(m_name.str(), kProcessNames[i]) || EqualsNoCaseAscii(m_name.str(), kAlternateNames[i]))
            return false;
    return true;
}

CString CPlateEntry::GetFilePath(const CString& documentPath) const {
    // A plate without a file of its own lies in the document itself.
    if (m_file.IsEmpty()) return documentPath;
    std::string name = m_file.str();
    if (HasFolderPart(m_file)) {
        for (char& c : name)
            if (c == '\\') c = '/';
    }
    // Where drive letters have no meaning, C:/x.eps would count as a relative name, so it is
    // refused before a path is built.
    if (HasDriveLetter(name)) return CString();
    const fs::path folder = DocumentFolder(documentPath);
    fs::path candidate(name);
    // Normalising resolves ".." before the test: a/../../x.eps in /jobs becomes /x.eps and fails.
    fs::path resolved = (candidate.is_absolute() ? candidate : folder / candidate).lexically_normal();
    if (!IsInside(resolved, folder)) return CString();
    // Symbolic links are followed: where the name really leads must be inside the folder too.
    std::error_code ec;
    // The folder is resolved as well, because it may itself be reached through a link and would
    // then not match the resolved file.
    const fs::path realFolder = fs::weakly_canonical(folder, ec);
    if (ec) return CString();
    const fs::path real = fs::weakly_canonical(resolved, ec);
    if (ec || !IsInside(real, realFolder)) return CString();
    return CString(real.string());
}

const CPlateEntry* CPlateList::GetPlate(int index) const {
    if (index < 0) return nullptr;
    if (index < 4) {
        for (const CPlateEntry& plate : *this)
            if (EqualsNoCaseAscii(plate.m_name.str(), kProcessNames[index]) ||
                EqualsNoCaseAscii(plate.m_name.str(), kAlternateNames[index]))
                return &plate;
        return nullptr;
    }
    // Only spot plates count down: with Cyan, Orange, Gelb, Green in the list, index 5 starts at
    // 1, passes Orange and returns Green.
    int spot = index - 4;
    for (const CPlateEntry& plate : *this)
        if (plate.IsSpotPlate() && spot-- == 0) return &plate;
    return nullptr;
}

int CPlateList::GetSpotPlateCount() const {
    int count = 0;
    for (const CPlateEntry& plate : *this)
        if (plate.IsSpotPlate()) ++count;
    return count;
}

CPlateEntry MakePlateEntry(const char* name, const char* value) {
    CPlateEntry entry;
    entry.m_name = name;
    entry.m_file = Trimmed(value);
    return entry;
}

std::optional<CPlateEntry> ParsePlateComment(const char* text) {
    static const struct {
        const char* keyword;
        const char* name;
    } kSinglePlates[] = {
        {"CyanPlate:", "Cyan"}, {"MagentaPlate:", "Magenta"}, {"YellowPlate:", "Yellow"}, {"BlackPlate:", "Black"}};
    constexpr const char* kPlateFile = "PlateFile:";
    if (std::strncmp(text, kPlateFile, std::strlen(kPlateFile)) == 0)
        return ParsePlateFile(text + std::strlen(kPlateFile));
    for (const auto& plate : kSinglePlates) {
        size_t n = std::strlen(plate.keyword);
        if (std::strncmp(text, plate.keyword, n) == 0) return MakePlateEntry(plate.name, text + n);
    }
    return std::nullopt;
}

// Accepts "(name) EPS #offset length" for a plate inside the document and "(name) EPS LOCAL file"
// for a separate one; "(Orange) EPS #2048 5120" gives offset 2048, length 5120 and no file, so
// GetFilePath returns the document's path.
std::optional<CPlateEntry> ParsePlateFile(const char* value) {
    const char* p = SkipDscSpace(value);
    if (*p++ != '(') return std::nullopt;
    const char* nameStart = p;
    while (*p && *p != ')') ++p;
    size_t nameLength = size_t(p - nameStart);
    if (*p != ')' || nameLength == 0 || nameLength > kMaxPlateName) return std::nullopt;
    CPlateEntry entry;
    entry.m_name = Trimmed(CString(nameStart, int(nameLength)));
    entry.m_type = "EPS";
    p = SkipDscSpace(p + 1);
    p = SkipWordNoCase(p, "EPS");
    if (!p) return std::nullopt;
    p = SkipDscSpace(p);
    if (*p == '#') {
        p = ScanUInt32(p + 1, entry.m_offset);
        if (!p) return std::nullopt;
        p = SkipDscSpace(p);
        if (!ScanUInt32(p, entry.m_length)) return std::nullopt;
        return entry;
    }
    p = SkipWordNoCase(p, "LOCAL");
    if (!p) return std::nullopt;
    p = SkipDscSpace(p);
    // The file name may contain spaces, so it runs to the line end, or to 260 characters, and
    // outer blanks are trimmed afterwards.
    const char* fileEnd = p;
    while (*fileEnd && *fileEnd != '\r' && *fileEnd != '\n' && size_t(fileEnd - p) < kMaxPlateFile) ++fileEnd;
    entry.m_file = Trimmed(CString(p, int(fileEnd - p)));
    if (entry.m_file.IsEmpty()) return std::nullopt;
    return entry;
}
