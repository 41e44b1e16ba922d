// CIccProfile: an ICC profile's 128-byte header and tag table, kept in host byte order, read from the
// bytes of a profile file with every count, offset and size checked against the file. SwapHeader,
// SwapTagTable and SwapTagData turn the header, the table entries and a tag element between host
// and file (big-endian) byte order. docs/formats/icc-profile.md has the rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/runtime_class.h"
#include "platform/base/win_types.h"

// The four characters of an ICC signature as the 32-bit number of the file's big-endian word.
constexpr DWORD IccSignature(const char (&text)[5]) {
    return DWORD(BYTE(text[0])) << 24 | DWORD(BYTE(text[1])) << 16 | DWORD(BYTE(text[2])) << 8 | DWORD(BYTE(text[3]));
}

struct IccHeader {
    DWORD size;
    DWORD cmmType;
    DWORD version;
    DWORD deviceClass;
    DWORD colorSpace;
    DWORD pcs;
    WORD dateTime[6];  // year, month, day, hours, minutes, seconds
    DWORD magic;       // "acsp"
    DWORD platform;
    DWORD flags;
    DWORD manufacturer;
    DWORD model;
    DWORD attributes[2];  // the 64-bit device attributes, high word first
    DWORD renderingIntent;
    LONG illuminant[3];  // s15Fixed16
    DWORD creator;
    BYTE reserved[44];
};
static_assert(sizeof(IccHeader) == 128, "the ICC header is 128 bytes");

struct IccTagEntry {
    DWORD signature;
    DWORD offset;
    DWORD size;
};
static_assert(sizeof(IccTagEntry) == 12, "an ICC tag table entry is 12 bytes");

enum IccSwapDirection { ICC_TO_FILE = 0, ICC_TO_HOST = 1 };

void SwapHeader(IccHeader* header);
// The entries only (the count is a plain number in front of them).
void SwapTagTable(IccTagEntry* entries, DWORD count);
// Converts a tag element (its type signature and the numbers of its type) to file order (direction 0)
// or to host order (1). Types the library does not know keep their body in file order; only the
// type signature is turned. False, with nothing changed, when the element is shorter than its own
// counts say.
BOOL SwapTagData(void* data, size_t size, int direction);

// The header of a new, empty profile (version 2.0, "acsp", D50 illuminant, size of header and count).
void InitEmptyHeader(IccHeader* header);

class CIccProfile : public CObject {
    DECLARE_DYNAMIC(CIccProfile)

public:
    CIccProfile();

    IccHeader& Header() { return m_header; }
    const IccHeader& Header() const { return m_header; }
    DWORD GetCount() const { return DWORD(m_tags.size()); }
    const IccTagEntry& Tag(DWORD i) const { return m_tags[i]; }
    std::vector<IccTagEntry>& TagTable() { return m_tags; }
    const std::vector<IccTagEntry>& TagTable() const { return m_tags; }
    // Index of the first entry with that signature, -1 when there is none.
    int FindTag(DWORD signature) const;

    // Takes header and tag table from the bytes of a profile file and keeps the bytes for GetTagData.
    // False for anything that is not a whole ICC profile: too short, no "acsp", a declared size past
    // the data, a tag table or a tag element outside the declared size. A failed read leaves the
    // profile empty.
    bool Read(const void* data, size_t size);
    // Read on the bytes of a file, up to the size its header declares; false also when the path is
    // not a regular file, cannot be read or is larger than kMaxProfileFileSize.
    bool ReadFile(const char* path);
    static constexpr std::uint64_t kMaxProfileFileSize = std::uint64_t(256) << 20;
    // The element of the first tag with that signature in host order; false when the tag is absent
    // (or the profile was not read from a file) or its element is malformed.
    bool GetTagData(DWORD signature, std::vector<BYTE>* element) const;
    // The bytes Read took (the profile up to its declared size).
    const std::vector<BYTE>& FileBytes() const { return m_bytes; }

private:
    IccHeader m_header;
    std::vector<IccTagEntry> m_tags;
    std::vector<BYTE> m_bytes;
};

// The text of a description tag element in host order ("desc": the ASCII part; "mluc": the first
// record; "text": the text), UTF-8; empty for other types or a malformed element.
CString IccDescriptionText(const std::vector<BYTE>& element);
