// Classic cross-reference tables and cross-reference streams.
#include "postscript/pdf_xref_table.h"

#include <limits>
#include <vector>

#include "postscript/pdf_lexer.h"
#include "postscript/pdf_stream.h"
#include "postscript/ps_parse_error.h"

namespace {

// Gathers object locations from classic tables and cross-reference streams into one map and
// answers lookups from it. ReadSection and ReadStream turn their rows into entries and pass them
// to Add, which keeps the first entry stored for a number, so sections must be read newest first.
// Entries are added while rows are still being parsed, so a throw midway leaves the earlier ones
// in place.
constexpr PsParseError kXref = kPsParsePdfXref;

// Subtracting first from the limit, instead of adding the two values, avoids overflow on huge
// counts; with first 8388600 a count of 8 passes and 9 throws.
void CheckRange(int64_t first, int64_t count) {
    if (first > CPdfXrefTable::kMaxObjectNumber + 1 || count > CPdfXrefTable::kMaxObjectNumber + 1 - first) throw kXref;
}

int64_t NonNegativeInteger(const CPdfObject& value) {
    int64_t number;
    if (!value.GetInteger(number) || number < 0) throw kXref;
    return number;
}

// Big-endian, so the bytes 01 0A give 266; a width of 0 gives 0, the value of an omitted second or
// third field.
uint64_t Field(const unsigned char* bytes, int width) {
    uint64_t value = 0;
    for (int i = 0; i < width; ++i) value = value << 8 | bytes[i];
    return value;
}

}  // namespace

void CPdfXrefTable::Add(int64_t number, const CPdfXrefEntry& entry) {
    if (number < 0 || number > kMaxObjectNumber) throw kXref;
    m_entries.emplace(int32_t(number), entry);
}

const CPdfXrefEntry* CPdfXrefTable::Find(int32_t number) const {
    auto it = m_entries.find(number);
    // Free entries stay in the map so that an object deleted in a newer section is not revived by
    // an older one; lookups treat them as absent.
    if (it == m_entries.end() || it->second.type == CPdfXrefEntry::kFree) return nullptr;
    return &it->second;
}

void CPdfXrefTable::ReadSection(CPdfSource& source) {
    if (!PdfReadKeyword(source, "xref")) throw kXref;
    int64_t first, count;
    if (!PdfReadUnsigned(source, first) || !PdfReadUnsigned(source, count)) throw kXref;
    for (;;) {
        CheckRange(first, count);
        for (int64_t k = 0; k < count; ++k) {
            CPdfXrefEntry entry;
            int64_t offset, generation;
            if (!PdfReadUnsigned(source, offset) || !PdfReadUnsigned(source, generation)) throw kXref;
            if (generation > std::numeric_limits<int32_t>::max()) throw kXref;
            PdfSkipWhite(source);
            const std::string type = PdfReadToken(source);
            if (type == "n") {
                entry.type = CPdfXrefEntry::kInUse;
            } else if (type != "f") {
                throw kXref;
            }
            entry.offset = offset;
            entry.generation = int32_t(generation);
            Add(first + k, entry);
        }
        PdfSkipWhite(source);
        const int ch = source.Peek();
        // A digit starts another subsection; anything else, such as the trailer keyword, is left
        // unread for the caller.
        if (ch < '0' || ch > '9') return;
        if (!PdfReadUnsigned(source, first) || !PdfReadUnsigned(source, count)) throw kXref;
    }
}

void CPdfXrefTable::ReadStream(const CPdfDict& dict, const std::string& raw) {
    const CPdfObject* widthsValue = dict.Lookup("/W");
    const CPdfArray* widths = widthsValue ? widthsValue->GetArray() : nullptr;
    if (!widths || widths->GetSize() != 3) throw kXref;
    int width[3];
    size_t rowSize = 0;
    for (int i = 0; i < 3; ++i) {
        const int64_t w = NonNegativeInteger(widths->GetAt(i));
        if (w > 8) throw kXref;
        width[i] = int(w);
        rowSize += size_t(w);
    }
    if (rowSize == 0) throw kXref;

    const CPdfObject* sizeValue = dict.Lookup("/Size");
    if (!sizeValue) throw kXref;
    const int64_t size = NonNegativeInteger(*sizeValue);
    std::vector<std::pair<int64_t, int64_t>> ranges;
    size_t rows = 0;
    if (const CPdfObject* indexValue = dict.Lookup("/Index")) {
        const CPdfArray* index = indexValue->GetArray();
        if (!index || index->GetSize() % 2 != 0) throw kXref;
        for (int i = 0; i < index->GetSize(); i += 2) ranges.emplace_back(NonNegativeInteger(index->GetAt(i)), NonNegativeInteger(index->GetAt(i + 1)));
    } else {
        ranges.emplace_back(0, size);
    }
    for (const auto& [first, count] : ranges) {
        CheckRange(first, count);
        rows += size_t(count);
        // Checked after each range, so rows stays small enough that rows * rowSize cannot
        // overflow; with 4-byte rows the limit is 16777216 rows.
        if (rows > kMaxStreamBytes / rowSize) throw kXref;
    }

    // The size the ranges call for serves as the output cap, so compressed data cannot expand far
    // beyond what they announce.
    const std::string data = PdfDecodeStream(dict, raw, rows * rowSize, kXref);
    if (data.size() < rows * rowSize) throw kXref;
    const unsigned char* row = reinterpret_cast<const unsigned char*>(data.data());
    for (const auto& [first, count] : ranges) {
        for (int64_t k = 0; k < count; ++k, row += rowSize) {
            // With widths 1, 2, 1 the row 01 01 0A 00 gives type 1, offset 266, generation 0; a
            // zero type width means in use.
            const uint64_t type = width[0] ? Field(row, width[0]) : 1;
            const uint64_t second = Field(row + width[0], width[1]);
            const uint64_t third = Field(row + width[0] + width[1], width[2]);
            CPdfXrefEntry entry;
            if (type == 1 || type == 2) {
                // A field of up to 8 bytes can exceed the signed members it is stored in, so it is
                // tested before the casts.
                if (second > uint64_t(std::numeric_limits<int64_t>::max()) || third > uint64_t(std::numeric_limits<int32_t>::max())) throw kXref;
                entry.type = int(type);
                entry.offset = int64_t(second);
                entry.generation = int32_t(third);
            }
            // Type 0 and unknown types stand for the null object.
            Add(first + k, entry);
        }
    }
}

void CPdfXrefTable::SeekObject(CPdfSource& source, const CPdfObjectId& id) const {
    const CPdfXrefEntry* entry = Find(id.number);
    // A compressed entry holds an object stream number in offset, which must not be used as a file
    // position.
    if (!entry || entry->type != CPdfXrefEntry::kInUse) throw kPsParsePdfMissingObject;
    if (!source.Seek(entry->offset)) throw kPsParseFileError;
}
