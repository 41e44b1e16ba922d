// The PDF structure reader.
#include "postscript/pdf_reader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>

#include "postscript/pdf_catalog.h"
#include "postscript/pdf_font.h"
#include "postscript/pdf_info.h"
#include "postscript/pdf_lexer.h"
#include "postscript/pdf_stream.h"
#include "postscript/ps_parse_error.h"

namespace {

// Reads a PDF from its outer structure inwards to describe the document and one of its pages. The
// end of the file gives the cross-reference offset, the sections chained from there fill m_table
// and m_trailer, and these lead to the document information, the catalog and the page tree.
// Objects are fetched through ReadObject, which needs the table filled first; page nodes call back
// into it to resolve references. The methods share m_source and move its position, so none may
// count on it after fetching an object.
size_t SkipWhite(const std::string& text, size_t i) {
    while (i < text.size() && PdfIsWhite((unsigned char)text[i])) ++i;
    return i;
}

void TakeDate(const CString& text, int64_t& time, CString& date) {
    // The raw text is kept only when it cannot be parsed; otherwise date is left as it was.
    if (!ParsePdfDate(text, time)) date = text;
}

}  // namespace

void CPdfReader::Read(FILE* file, CDscInfo& info) {
    CPdfFileSource source(file);
    Read(source, info);
}

void CPdfReader::Read(CPdfSource& source, CDscInfo& info) {
    m_source = &source;
    ReadHeader(info);
    // Has to come before any ReadObject, which finds objects through the table filled here.
    ReadXrefChain(FindStartXref());
    if (m_trailer.m_info.IsSet() && !m_trailer.m_encrypted) ReadInfo(info);
    // An encrypted document keeps empty document strings: they are enciphered.

    if (!m_trailer.m_root.IsSet()) throw kPsParsePdfMissingObject;
    CPdfObject object;
    ReadObject(m_trailer.m_root, object);
    CPdfCatalog catalog;
    catalog.Parse(object);

    // The same object is reused: the catalog has been parsed and supplies the id by now.
    ReadObject(catalog.m_pages, object);
    CPdfPageNode root;
    root.Parse(object, *this);
    info.m_pageCount = root.m_count;
    info.m_pageUsed = GetPageToUse(root.m_count);
    // The root is already parsed, so FindPage starts from it and needs its id only to detect
    // loops.
    FindPage(root, catalog.m_pages, info.m_pageUsed, info);
}

void CPdfReader::ReadHeader(CDscInfo& info) {
    char start[5];
    if (!m_source->Seek(0) || m_source->Read(start, 5) != 5 || std::memcmp(start, "%PDF-", 5) != 0) throw kPsParsePdfVersion;
    CPdfObject version;
    try {
        // Starts right after the five bytes, so "%PDF-1.4" gives the number 1.4. Parser errors are
        // turned into the version code, and a value that parses but is no number fails below.
        version.Parse(*m_source);
    } catch (PsParseError) {
        throw kPsParsePdfVersion;
    }
    double number;
    if (!version.GetNumber(number)) throw kPsParsePdfVersion;
    info.m_pdfVersion = float(number);
}

// "startxref", the offset and "%%EOF" at the end of the file; white space (also NUL bytes) may
// stand between them and after them.
int64_t CPdfReader::FindStartXref() {
    const int64_t size = m_source->Size();
    // A file shorter than the tail is read whole, which keeps the seek position from going
    // negative.
    const int64_t length = std::min(size, kTailLength);
    std::string tail(size_t(length), '\0');
    if (!m_source->Seek(size - length) || m_source->Read(tail.data(), tail.size()) != tail.size()) throw kPsParseFileError;

    // The last one counts, as an updated file can hold several. For "startxref 1234 %%EOF" the
    // digits start at 10 and end at 14, "%%EOF" is matched at 15 and the text ends at 20.
    const size_t keyword = tail.rfind("startxref");
    if (keyword == std::string::npos) throw kPsParsePdfTrailer;
    size_t i = SkipWhite(tail, keyword + 9);
    const size_t digits = i;
    while (i < tail.size() && tail[i] >= '0' && tail[i] <= '9') ++i;
    int64_t offset = 0;
    // Fails without digits and when the offset exceeds 64 bits.
    if (i == digits || std::from_chars(tail.data() + digits, tail.data() + i, offset).ec != std::errc()) throw kPsParsePdfTrailer;
    i = SkipWhite(tail, i);
    // SkipWhite stops at the end of the text, so i is a valid position for compare even when
    // nothing follows the digits.
    if (tail.compare(i, 5, "%%EOF") != 0 || SkipWhite(tail, i + 5) != tail.size()) throw kPsParsePdfTrailer;
    return offset;
}

// Newest section first; the first trailer is the one that counts.
void CPdfReader::ReadXrefChain(int64_t offset) {
    // One set for the whole chain, so a loop is found however many sections it spans.
    std::set<int64_t> seen;
    ReadXrefSection(offset, m_trailer, seen);
    for (int64_t previous = m_trailer.m_prev; previous != -1;) {
        // Kept for its /Prev alone; root, info and encryption stay those of m_trailer.
        CPdfTrailer older;
        ReadXrefSection(previous, older, seen);
        previous = older.m_prev;
    }
}

// A section already read (a /Prev loop) is 403.
void CPdfReader::ReadXrefSection(int64_t offset, CPdfTrailer& trailer, std::set<int64_t>& seen) {
    if (!seen.insert(offset).second) throw kPsParsePdfXref;
    if (!m_source->Seek(offset)) throw kPsParseFileError;
    PdfSkipWhite(*m_source);
    // A table starts with "xref"; anything else is tried as a stream object, which must start with
    // a digit.
    if (m_source->Peek() != 'x') {
        ReadXrefStream(offset, &trailer);
        return;
    }
    m_table.ReadSection(*m_source);
    // Continues where ReadSection left the source, so the two calls cannot be swapped.
    trailer.Parse(*m_source);
    // A hybrid file lists its compressed objects in a stream beside the table, read before older sections.
    if (trailer.m_xrefStream != -1 && seen.insert(trailer.m_xrefStream).second) ReadXrefStream(trailer.m_xrefStream, nullptr);
}

void CPdfReader::ReadXrefStream(int64_t offset, CPdfTrailer* trailer) {
    if (!m_source->Seek(offset)) throw kPsParseFileError;
    PdfSkipWhite(*m_source);
    const int ch = m_source->Peek();
    if (ch < '0' || ch > '9') throw kPsParsePdfXref;
    CPdfObject stream;
    stream.ParseIndirect(*m_source);
    const CPdfDict* dict = stream.GetDict();
    const CPdfObject* type = dict ? dict->Lookup("/Type") : nullptr;
    // A reference or a plain dictionary fails here too: the first has no dictionary, the second no
    // stream offset.
    if (!type || !type->IsName("/XRef") || stream.GetStreamOffset() < 0) throw kPsParsePdfXref;
    // Finding the length may move the source, so the data offset is passed on and not taken from
    // the current position.
    const std::string raw = PdfReadStreamData(*m_source, stream.GetStreamOffset(), StreamLength(*dict, kPsParsePdfXref), kMaxStreamLength, kPsParsePdfXref);
    m_table.ReadStream(*dict, raw);
    // Null for the stream beside a table, whose own trailer already holds the values and the link
    // to the older section.
    if (trailer) trailer->Take(*dict);
}

// A /Length given by reference must be an object written in the file itself.
int64_t CPdfReader::StreamLength(const CPdfDict& dict, PsParseError code) {
    const CPdfObject* value = dict.Lookup("/Length");
    if (!value) throw code;
    CPdfObject holder;
    CPdfObjectId id;
    if (value->GetReference(id)) {
        // Goes to the table directly and not through ReadObject: a length kept in an object stream
        // would need that stream loaded, whose length may be the one being sought. While sections
        // are still being read, only entries taken in so far can be found.
        m_table.SeekObject(*m_source, id);
        holder.ParseIndirect(*m_source);
        value = &holder;
    }
    int64_t length;
    // A second reference is not followed, and "12.0" is refused because it is no integer.
    if (!value->GetInteger(length) || length < 0) throw code;
    return length;
}

void CPdfReader::ReadObject(const CPdfObjectId& id, CPdfObject& object) {
    // Found by number alone; the generation is passed on to SeekObject for objects written in the
    // file.
    const CPdfXrefEntry* entry = m_table.Find(id.number);
    if (!entry) throw kPsParsePdfMissingObject;
    if (entry->type == CPdfXrefEntry::kCompressed) {
        ReadCompressed(*entry, id.number, object);
        return;
    }
    m_table.SeekObject(*m_source, id);
    object.ParseIndirect(*m_source);
}

// Objects inside an object stream are written without header; the entry gives the stream and the
// object's place in the stream's index.
void CPdfReader::ReadCompressed(const CPdfXrefEntry& entry, int32_t number, CPdfObject& object) {
    // For a compressed entry, offset holds the number of the object stream and generation the
    // place in its index. The last stream stays loaded, so neighbouring objects do not decode it
    // again.
    if (m_objectStream.number != entry.offset) LoadObjectStream(entry.offset);
    const size_t place = size_t(entry.generation);
    // The index must name the wanted object at that place; a place outside the index counts as
    // missing.
    if (place >= m_objectStream.index.size() || m_objectStream.index[place].first != number) throw kPsParsePdfMissingObject;
    CPdfMemorySource source(m_objectStream.data);
    // Index offsets count from the first object: with first 20 and the pair "12 35", object 12
    // starts at byte 55.
    const int64_t offset = m_objectStream.first + m_objectStream.index[place].second;
    if (offset < m_objectStream.first || !source.Seek(offset)) throw kPsParsePdfObject;
    // Without a header to read, the object's own id stays unset.
    object.Parse(source);
}

// An object stream must itself be written in the file; 413 when it cannot be read.
void CPdfReader::LoadObjectStream(int64_t number) {
    // Emptied first and filled at the very end, so a failure on the way leaves no half-loaded
    // stream behind for later lookups.
    m_objectStream = ObjectStream();
    // Keeps the narrowing to 32 bits below from changing the number.
    if (number > CPdfXrefTable::kMaxObjectNumber) throw kPsParsePdfMissingObject;
    CPdfObject stream;
    const CPdfObjectId id{int32_t(number), 0};
    // Bypasses ReadObject, so that an object stream listed as compressed cannot lead to loading
    // itself without end.
    m_table.SeekObject(*m_source, id);
    stream.ParseIndirect(*m_source);
    const CPdfDict* dict = stream.GetDict();
    const CPdfObject* type = dict ? dict->Lookup("/Type") : nullptr;
    const CPdfObject* count = dict ? dict->Lookup("/N") : nullptr;
    const CPdfObject* first = dict ? dict->Lookup("/First") : nullptr;
    int64_t objects = 0, start = 0;
    if (!type || !type->IsName("/ObjStm") || stream.GetStreamOffset() < 0 || !count || !count->GetInteger(objects) || objects < 0 ||
        !first || !first->GetInteger(start) || start < 0) {
        throw kPsParsePdfObject;
    }
    const std::string raw = PdfReadStreamData(*m_source, stream.GetStreamOffset(), StreamLength(*dict, kPsParsePdfObject), kMaxStreamLength, kPsParsePdfObject);
    ObjectStream loaded;
    loaded.data = PdfDecodeStream(*dict, raw, kMaxStreamLength, kPsParsePdfObject);
    // The index and the first object's start must lie within the decoded data; a start equal to
    // its size still passes.
    if (uint64_t(start) > loaded.data.size()) throw kPsParsePdfObject;
    loaded.first = start;

    // The index stands before the first object; it cannot hold more pairs than it has bytes.
    CPdfMemorySource header(std::string_view(loaded.data).substr(0, size_t(start)));
    for (int64_t k = 0; k < objects; ++k) {
        int64_t objectNumber, offset;
        // Running out of header bytes throws, so a huge /N ends the loop early. "11 0 12 35" with
        // /N 2 gives the pairs (11, 0) and (12, 35).
        if (!PdfReadUnsigned(header, objectNumber) || !PdfReadUnsigned(header, offset)) throw kPsParsePdfObject;
        loaded.index.emplace_back(objectNumber, offset);
    }
    loaded.number = number;
    m_objectStream = std::move(loaded);
}

void CPdfReader::ReadInfo(CDscInfo& info) {
    CPdfObject object;
    ReadObject(m_trailer.m_info, object);
    CPdfInfo pdfInfo;
    pdfInfo.Parse(object);
    info.m_title = pdfInfo.m_title;
    info.m_subject = pdfInfo.m_subject;
    info.m_author = pdfInfo.m_author;
    info.m_keywords = pdfInfo.m_keywords;
    info.m_creator = pdfInfo.m_creator;
    info.m_producer = pdfInfo.m_producer;
    // Either the time is set or the text is passed on.
    TakeDate(pdfInfo.m_creationDate, info.m_creationTime, info.m_creationDate);
    TakeDate(pdfInfo.m_modificationDate, info.m_modificationTime, info.m_modificationDate);
}

// Walks down to page n (1-based), writing inherited attributes on the way. A kid that leads back
// to a node on the path is a malformed tree (406).
void CPdfReader::FindPage(CPdfPageNode& root, const CPdfObjectId& rootId, int page, CDscInfo& info) {
    // Object numbers from the root down to the current node. Each descent adds a new one, so the
    // walk must end.
    std::set<int32_t> path{rootId.number};
    // Kids passed over, by object number: a tree that names one node many times reads it once.
    std::map<int32_t, std::pair<bool, int>> passed;
    // Owns the current node below the root; the root belongs to the caller.
    std::unique_ptr<CPdfPageNode> held;
    CPdfPageNode* node = &root;
    for (;;) {
        // Only the root can fail here, because a kid is entered only as a /Pages node whose count
        // covers page.
        if (!node->m_isPages || node->m_count < page) throw kPsParsePdfPageNotFound;
        // Taken before going down, so values of deeper nodes replace those from above.
        TakeAttributes(*node, info);
        std::unique_ptr<CPdfPageNode> next;
        CPdfObjectId nextId;
        for (int i = 0; i < node->m_kids->GetSize() && !next; ++i) {
            CPdfObjectId id;
            if (!node->m_kids->GetAt(i).GetReference(id)) throw kPsParsePdfPageNotFound;
            if (path.count(id.number)) throw kPsParsePdfPageNode;
            auto known = passed.find(id.number);
            if (known != passed.end()) {
                const auto [isPages, count] = known->second;
                // A known kid is skipped without reading it again. When it holds the wanted page,
                // neither test applies and it is read once more below, as its node was not kept.
                if (!isPages && page > 1) {
                    --page;
                    continue;
                }
                if (isPages && page > count) {
                    page -= count;
                    continue;
                }
            }
            CPdfObject object;
            ReadObject(id, object);
            auto kid = std::make_unique<CPdfPageNode>();
            kid->Parse(object, *this);
            if (!kid->m_isPages) {
                if (page <= 1) {
                    TakeAttributes(*kid, info);
                    info.m_pageBox = info.m_boundingBox;
                    return;
                }
                // From here on page counts from the next kid. With kids of 3 pages, a leaf and 4
                // pages, page 6 becomes 3, then 2, and is sought as page 2 of the last kid.
                --page;
            } else if (page <= kid->m_count) {
                // Setting next ends the loop at its condition; this kid is entered, not passed
                // over, so it is not recorded.
                next = std::move(kid);
                nextId = id;
                continue;
            } else {
                page -= kid->m_count;
            }
            passed[id.number] = {kid->m_isPages, kid->m_count};
        }
        // The kids held fewer pages than the node's count promised.
        if (!next) throw kPsParsePdfPageNotFound;
        path.insert(nextId.number);
        // Frees the former node, so node must be pointed at the new one before it is used again.
        held = std::move(next);
        node = held.get();
    }
}

void CPdfReader::TakeAttributes(const CPdfPageNode& node, CDscInfo& info) {
    // Attributes the node lacks leave the inherited values alone. Fonts differ: they add up over
    // all nodes on the path.
    if (node.m_mediaBox.IsValid()) info.m_boundingBox = node.m_mediaBox;
    if (node.m_rotation != -1) info.m_rotation = node.m_rotation;
    if (node.m_resources) ReadFonts(*node.m_resources, info);
}

// A resources or font dictionary shared by reference between nodes is taken in once, and each font
// object is read once, so that the lists stay within the size of the file.
void CPdfReader::ReadFonts(const CPdfObject& resourcesValue, CDscInfo& info) {
    CPdfObjectId shared;
    if (resourcesValue.GetReference(shared) && !m_dictsRead.insert(shared.number).second) return;
    // Two holders are needed: fontsValue points into the dictionary that holder may own, and
    // reading the fonts into holder would destroy it.
    CPdfObject holder, fontHolder;
    const CPdfDict* resources = Resolve(resourcesValue, holder).GetDict();
    if (!resources) throw kPsParsePdfResources;
    const CPdfObject* fontsValue = resources->Lookup("/Font");
    // Resources without fonts are fine, unlike ones that are no dictionary.
    if (!fontsValue) return;
    if (fontsValue->GetReference(shared) && !m_dictsRead.insert(shared.number).second) return;
    const CPdfDict* fonts = Resolve(*fontsValue, fontHolder).GetDict();
    if (!fonts) throw kPsParsePdfResources;
    for (const auto& [name, value] : fonts->GetMap()) {
        CPdfObjectId id;
        if (!value->GetReference(id)) throw kPsParsePdfResources;
        auto known = m_fonts.find(id.number);
        if (known == m_fonts.end()) {
            CPdfObject object;
            ReadObject(id, object);
            CPdfFont font;
            font.Parse(object);
            const FontUse use = font.IsType3() ? FontUse::kSkipped : IsEmbedded(font) ? FontUse::kEmbedded : FontUse::kNeeded;
            // The result is stored even for skipped fonts, so they are not read again either.
            known = m_fonts.emplace(id.number, std::make_pair(font.m_baseFont, use)).first;
        }
        const auto& [baseFont, use] = known->second;
        if (use == FontUse::kSkipped) continue;
        // One entry per use: a font named in two dictionaries is listed twice, though read once.
        info.m_allFonts.push_back(baseFont);
        if (use == FontUse::kNeeded) info.m_neededFonts.push_back(baseFont);
    }
}

// A Type 0 font is embedded when its descendant font's descriptor names a font file.
bool CPdfReader::IsEmbedded(const CPdfFont& font) {
    CPdfObjectId descriptorId = font.m_descriptor;
    // The font's own descriptor comes first; the descendant is read only when that is unset.
    if (!descriptorId.IsSet() && font.m_descendant.IsSet()) {
        CPdfObject object;
        ReadObject(font.m_descendant, object);
        const CPdfDict* dict = object.GetDict();
        const CPdfObject* value = dict ? dict->Lookup("/FontDescriptor") : nullptr;
        // A descriptor must be a reference. When it is absent the id stays unset and the font
        // counts as not embedded.
        if (value && !value->GetReference(descriptorId)) throw kPsParsePdfFont;
    }
    if (!descriptorId.IsSet()) return false;
    CPdfObject object;
    ReadObject(descriptorId, object);
    CPdfFontDescriptor descriptor;
    descriptor.Parse(object);
    return descriptor.m_fontFile.IsSet();
}
