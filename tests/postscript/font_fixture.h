// Font files made in code for the font index tests and the font name fuzz target: PFB files and
// sfnt (TrueType or OpenType) files with a name table of given records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A PFB file: one text segment holding the text, then the end segment.
inline std::string PfbFile(const std::string& text) {
    std::string file = "\x80\x01";
    for (int i = 0; i < 4; ++i) file += char((text.size() >> (8 * i)) & 0xFF);
    return file + text + "\x80\x03";
}

// ASCII text as big-endian UTF-16.
inline std::string Utf16Be(const std::string& text) {
    std::string bytes;
    for (const char ch : text) bytes += std::string{'\0', ch};
    return bytes;
}

struct SfntName {
    uint16_t platform, encoding, language, nameId;
    std::string bytes;
};

// Where the parts of SfntFile lie, for tests that damage them.
constexpr std::size_t kSfntNameEntry = 12 + 16;  // directory entry of the name table
constexpr std::size_t kSfntNameTable = 12 + 2 * 16 + 4;
inline std::size_t SfntRecord(std::size_t index) { return kSfntNameTable + 6 + 12 * index; }

inline void PutBe16(std::string& bytes, std::size_t at, uint32_t value) {
    bytes[at] = char(value >> 8 & 0xFF);
    bytes[at + 1] = char(value & 0xFF);
}
inline void PutBe32(std::string& bytes, std::size_t at, uint32_t value) {
    PutBe16(bytes, at, value >> 16);
    PutBe16(bytes, at + 2, value & 0xFFFF);
}

// An sfnt file with a "head" table of 4 bytes and then the name table of the records.
inline std::string SfntFile(const std::vector<SfntName>& names, uint32_t version = 0x00010000) {
    std::string table(6 + 12 * names.size(), '\0');
    PutBe16(table, 2, uint32_t(names.size()));
    PutBe16(table, 4, uint32_t(table.size()));
    std::string strings;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::size_t at = 6 + 12 * i;
        PutBe16(table, at, names[i].platform);
        PutBe16(table, at + 2, names[i].encoding);
        PutBe16(table, at + 4, names[i].language);
        PutBe16(table, at + 6, names[i].nameId);
        PutBe16(table, at + 8, uint32_t(names[i].bytes.size()));
        PutBe16(table, at + 10, uint32_t(strings.size()));
        strings += names[i].bytes;
    }
    table += strings;
    std::string file(kSfntNameTable, '\0');
    PutBe32(file, 0, version);
    PutBe16(file, 4, 2);
    file.replace(12, 4, "head");
    PutBe32(file, 12 + 8, kSfntNameTable - 4);
    PutBe32(file, 12 + 12, 4);
    file.replace(kSfntNameEntry, 4, "name");
    PutBe32(file, kSfntNameEntry + 8, kSfntNameTable);
    PutBe32(file, kSfntNameEntry + 12, uint32_t(table.size()));
    return file + table;
}
