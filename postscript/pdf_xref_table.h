// CPdfXrefTable: where each object of a PDF file stands, gathered from the cross-reference
// sections of the file, newest first, so that the newest entry of an object wins. Classic "xref"
// tables and cross-reference streams both fill it. It is sparse: memory follows the entries the file
// really holds, never the object numbers it claims.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "postscript/pdf_object.h"
#include "postscript/pdf_source.h"

struct CPdfXrefEntry {
    enum : int { kFree = 0, kInUse = 1, kCompressed = 2 };

    int type = kFree;
    int64_t offset = 0;      // in use: byte offset; compressed: number of the object stream
    int32_t generation = 0;  // in use: generation; compressed: index inside the object stream
};

class CPdfXrefTable {
public:
    // The largest object number a PDF file may use; a section claiming more is refused.
    static constexpr int64_t kMaxObjectNumber = 8388607;
    // A cross-reference stream whose rows need more bytes than this is refused.
    static constexpr size_t kMaxStreamBytes = size_t(64) << 20;

    // Keeps an existing entry of the same number (it came from a newer section); 403 for a number
    // outside 0..kMaxObjectNumber.
    void Add(int64_t number, const CPdfXrefEntry& entry);
    // The entry of an object in use or compressed; null for an object that is absent or free.
    const CPdfXrefEntry* Find(int32_t number) const;
    int GetCount() const { return int(m_entries.size()); }

    // A classic section at the current position: "xref", then subsections of a first object number,
    // a count and that many "offset generation n|f" entries, up to (not including) "trailer". 403
    // when malformed.
    void ReadSection(CPdfSource& source);
    // The rows of a cross-reference stream from its dictionary (/W, /Index, /Size) and its raw data.
    void ReadStream(const CPdfDict& dict, const std::string& raw);
    // Seeks to an object written in the file itself: 414 when the table has it not (or has it
    // inside an object stream), 203 when the position cannot be reached.
    void SeekObject(CPdfSource& source, const CPdfObjectId& id) const;

private:
    std::unordered_map<int32_t, CPdfXrefEntry> m_entries;
};
