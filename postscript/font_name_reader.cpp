/*
 * Reads the PostScript name out of a font file without interpreting the font. For Type 1 fonts the
 * leading clear text is loaded into a string and searched with sscanf patterns; for TrueType and
 * OpenType fonts the table directory leads to the name table, whose records are walked until the
 * one for the PostScript name. Lengths and offsets come from the file itself, so they are capped
 * or compared with the bytes loaded before use. Both readers return false for files they do not
 * recognise.
 */
#include "postscript/font_name_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/res_reader.h"

namespace {

// Closes the file on every early return; unique_ptr does not call it for the null pointer of a
// failed fopen.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Also the largest PFB segment that is accepted, since only 16 bits of its length are used.
constexpr std::size_t kMaxType1Text = 65535;
// The offsets inside a name table are 16-bit: nothing a record can name lies past this.
constexpr std::size_t kMaxNameTable = 6 + 12 * std::size_t(65535);
constexpr std::size_t kMaxNameBytes = 512;

std::uint16_t Be16(const std::uint8_t* p) { return std::uint16_t(p[0] << 8 | p[1]); }
// Each byte is widened before the shift: a promoted int would overflow for a first byte of 0x80 or
// more.
std::uint32_t Be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

bool ReadExactly(std::FILE* file, void* buffer, std::size_t size) {
    return std::fread(buffer, 1, size, file) == size;
}

// The text a Type 1 font starts with: the first segment of a PFB file, or the first 64 KB of a
// PFA file (which is text from its first byte).
bool ReadType1Text(std::FILE* file, std::string& text) {
    std::uint8_t header[6];
    const std::size_t got = std::fread(header, 1, sizeof header, file);
    // A PFB segment starts with 0x80, a type (1 is text) and a 4-byte length, lowest byte first.
    // Bytes 0x34 0x12 0 0 give 0x1234, or 4660 characters; a length that needs the upper two bytes
    // is refused.
    if (got == sizeof header && header[0] == 0x80 && header[1] == 1) {
        if (header[4] != 0 || header[5] != 0) return false;
        text.resize(std::size_t(header[2]) | std::size_t(header[3]) << 8);
        return ReadExactly(file, text.data(), text.size());
    }
    if (got < 2 || header[0] != '%' || header[1] != '!') return false;
    // The bytes read while looking for a PFB header are already the start of the PFA text, so they
    // go in first and count towards the limit.
    text.assign(reinterpret_cast<const char*>(header), got);
    std::vector<char> rest(kMaxType1Text - got);
    text.append(rest.data(), std::fread(rest.data(), 1, rest.size(), file));
    return true;
}

}  // namespace

// The header comment gives a first name and a /FontName entry replaces it. If the entry does not
// parse, the header's name stays.
bool ReadType1FontName(const char* path, CString& name) {
    FilePtr file(std::fopen(path, "rb"));
    std::string text;
    if (!file || !ReadType1Text(file.get(), text)) return false;
    char found[256];
    int major = 0, minor = 0, version = 0, revision = 0;
    // sscanf returns the number of fields filled: 2 means a recognised header without a name, 3 or
    // more that found is set. "%!PS-AdobeFont-1.0: Utopia-Regular 001.001" gives 0 here and 5 with
    // the second pattern. The width 255 leaves room for the closing null in found.
    int read = std::sscanf(text.c_str(), "%%!FontType1-%d.%d: %255s %d.%d", &major, &minor, found, &version,
                           &revision);
    if (read < 2) {
        read = std::sscanf(text.c_str(), "%%!PS-AdobeFont-%d.%d: %255s %d.%d", &major, &minor, found, &version,
                           &revision);
    }
    if (read < 2) return false;
    bool named = false;
    if (read >= 3) {
        name = found;
        named = true;
    }
    if (const char* entry = std::strstr(text.c_str(), "/FontName")) {
        if (std::sscanf(entry, "/FontName /%255s def", found) == 1) {
            name = found;
            named = true;
        }
    }
    return named;
}

bool ReadTrueTypeFontName(const char* path, CString& name) {
    FilePtr file(std::fopen(path, "rb"));
    if (!file) return false;
    std::uint8_t offsetTable[12];
    if (!ReadExactly(file.get(), offsetTable, sizeof offsetTable)) return false;
    // TrueType outlines (1.0) or, in OpenType files, CFF outlines ("OTTO"); the name table is the same.
    const std::uint32_t version = Be32(offsetTable);
    if (version != 0x00010000 && version != 0x4F54544F) return false;
    // The 16-bit table count at offset 4 bounds this to about 1 MB. Each 16-byte entry holds tag,
    // checksum, offset (at 8) and length (at 12).
    std::vector<std::uint8_t> directory(std::size_t(Be16(offsetTable + 4)) * 16);
    if (!ReadExactly(file.get(), directory.data(), directory.size())) return false;
    const std::uint8_t* entry = nullptr;
    for (std::size_t at = 0; at < directory.size() && !entry; at += 16) {
        if (std::memcmp(&directory[at], "name", 4) == 0) entry = &directory[at];
    }
    if (!entry) return false;
    // The length is capped before the allocation, as a damaged file can claim up to 4 GB. The test
    // for 6 bytes below protects the reads of the table's header.
    std::vector<std::uint8_t> table(std::min<std::size_t>(Be32(entry + 12), kMaxNameTable));
    if (table.size() < 6 || std::fseek(file.get(), long(Be32(entry + 8)), SEEK_SET) != 0 ||
        !ReadExactly(file.get(), table.data(), table.size())) {
        return false;
    }
    const std::size_t count = Be16(&table[2]), strings = Be16(&table[4]);
    if (6 + count * 12 > table.size()) return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* record = &table[6 + i * 12];
        // Only the first record with name id 6 is used; if its string is empty or runs past the
        // table, the font has no name, even if later records would do.
        if (Be16(record + 6) != 6) continue;
        const std::size_t length = Be16(record + 8), start = strings + Be16(record + 10);
        if (length == 0 || start + length > table.size()) return false;
        const std::uint16_t platform = Be16(record);
        const std::size_t taken = std::min(length, kMaxNameBytes);
        // Platforms 0 (Unicode) and 3 (Windows) store big-endian UTF-16, so 28 bytes give 14 units
        // and an odd last byte is dropped. Strings of other platforms are taken byte for byte.
        if (platform == 0 || platform == 3) {
            std::vector<std::uint16_t> units(taken / 2);
            for (std::size_t u = 0; u < units.size(); ++u) units[u] = Be16(&table[start + 2 * u]);
            name = Utf16ToUtf8(units.data(), units.size());
        } else {
            name = CString(reinterpret_cast<const char*>(&table[start]), int(taken));
        }
        return !name.IsEmpty();
    }
    return false;
}
