/*
 * Loads a compiled resource file into memory and indexes it. LoadFile reads the bytes and hands
 * them to LoadBytes, which walks the entries and notes where the data of each lies. Find searches
 * that index, and Data turns an entry into a view of the bytes held here, so views end with the
 * next load or with the object.
 */
#include "platform/base/res_file.h"

#include "platform/base/atomic_file.h"

#include <optional>

namespace {

// A header is at least the sizes, two one-word ids as 0xFFFF ordinals and the fixed tail.
constexpr uint32_t kMinHeaderSize = 8 + 4 + 4 + 16;
// Bundles hold strings, dialogs, menus and small bitmaps: a few megabytes at most.
constexpr size_t kMaxBundleSize = size_t(64) << 20;

bool Fail(CString* error, const CString& text) {
    if (error) *error = text;
    return false;
}

}  // namespace

bool CResFile::LoadFile(const std::string& path, CString* error) {
    ReadFailure failure = ReadFailure::none;
    std::optional<std::string> data = ReadFileBytes(path, &failure, kMaxBundleSize);
    if (!data) {
        const char* why = failure == ReadFailure::missing      ? "cannot open"
                          : failure == ReadFailure::notRegular ? "not a file:"
                          : failure == ReadFailure::tooLarge   ? "too large:"
                                                               : "cannot read";
        return Fail(error, FormatString("%s resource bundle %s", why, path.c_str()));
    }
    m_path = path;
    // The detail is collected separately so that the path can be put in front of it.
    CString detail;
    if (!LoadBytes(std::move(*data), &detail))
        return Fail(error, FormatString("%s: %s", path.c_str(), detail.c_str()));
    return true;
}

bool CResFile::LoadBytes(std::string bytes, CString* error) {
    m_bytes = std::move(bytes);
    m_entries.clear();
    // The view is made after the move, because it has to point into the member's own buffer.
    ResBytes all(reinterpret_cast<const uint8_t*>(m_bytes.data()), m_bytes.size());
    size_t pos = 0;
    while (pos < all.size()) {
        CResReader r(all, pos);
        uint32_t dataSize = r.ReadU32();
        uint32_t headerSize = r.ReadU32();
        if (r.Failed()) return Fail(error, FormatString("truncated entry header at offset %zu", pos));
        // The loop keeps pos below the size, so the subtraction cannot wrap around. The last test
        // demands a multiple of four.
        if (headerSize < kMinHeaderSize || headerSize > all.size() - pos || (headerSize & 3))
            return Fail(error, FormatString("bad header size %u at offset %zu", headerSize, pos));
        // This reader sees the header alone and starts behind the two sizes, so an id text without
        // its end cannot run on into the data.
        CResReader h(all.subspan(pos, headerSize), 8);
        CResEntry entry;
        entry.type = ReadResIdField(h);
        entry.name = ReadResIdField(h);
        h.AlignTo4();
        h.ReadU32();  // data version
        entry.memoryFlags = h.ReadU16();
        entry.language = h.ReadU16();
        h.ReadU32();  // version
        h.ReadU32();  // characteristics
        if (h.Failed()) return Fail(error, FormatString("entry header at offset %zu runs past its size", pos));
        size_t dataPos = pos + headerSize;
        // Compared by subtraction, since adding a large dataSize to the position could overflow
        // where size_t has 32 bits.
        if (dataSize > all.size() - dataPos)
            return Fail(error, FormatString("data of %u bytes at offset %zu runs past the end", dataSize, dataPos));
        entry.offset = dataPos;
        entry.size = dataSize;
        // The compiler starts every file with an empty entry of type 0 and name 0.
        bool emptyMarker = entry.type == CResId(0) && entry.name == CResId(0) && dataSize == 0;
        if (!emptyMarker) m_entries.push_back(entry);
        // Data is padded to four bytes: a size of 5 advances by 8, a size of 8 by 8.
        size_t next = dataPos + ((size_t(dataSize) + 3) & ~size_t(3));
        // The last entry may come without its padding, so the position is held at the end.
        pos = next < all.size() ? next : all.size();
    }
    return true;
}

// A negative language takes the first match. Otherwise an exact language wins, and the first match
// of another language serves as fallback; null means that type and name are absent.
const CResEntry* CResFile::Find(const CResId& type, const CResId& name, int language) const {
    const CResEntry* first = nullptr;
    for (const CResEntry& e : m_entries) {
        if (!(e.type == type) || !(e.name == name)) continue;
        if (language < 0 || e.language == language) return &e;
        if (!first) first = &e;
    }
    return first;
}

ResBytes CResFile::Data(const CResEntry& entry) const {
    return ResBytes(reinterpret_cast<const uint8_t*>(m_bytes.data()) + entry.offset, entry.size);
}
