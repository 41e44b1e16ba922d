// Trailer dictionaries.
#include "postscript/pdf_trailer.h"

#include <algorithm>

#include "postscript/pdf_lexer.h"
#include "postscript/ps_parse_error.h"

namespace {

// Fills the trailer fields from a dictionary, which Parse reads after the keyword and Take also
// accepts directly, as from a cross-reference stream; an entry of the wrong kind throws.
constexpr PsParseError kTrailer = kPsParsePdfTrailer;

// Offsets are exact integers.
int64_t Offset(const CPdfObject* value) {
    int64_t offset;
    // Refusing negatives keeps -1 free to mean that no offset was given.
    if (!value->GetInteger(offset) || offset < 0) throw kTrailer;
    return offset;
}

CPdfObjectId Reference(const CPdfObject* value) {
    CPdfObjectId id;
    if (!value->GetReference(id)) throw kTrailer;
    return id;
}

}  // namespace

void CPdfTrailer::Parse(CPdfSource& source) {
    if (!PdfReadKeyword(source, "trailer")) throw kTrailer;
    CPdfObject dict;
    dict.Parse(source);
    if (!dict.GetDict()) throw kTrailer;
    Take(*dict.GetDict());
}

void CPdfTrailer::Take(const CPdfDict& dict) {
    double size;
    const CPdfObject* value = dict.Lookup("/Size");
    if (!value || !value->GetNumber(size)) throw kTrailer;
    // Clamped while still a double, since converting one outside the int64_t range is undefined:
    // -5 becomes 0 and 2e20 becomes 1e18.
    m_size = int64_t(std::clamp(size, 0.0, 1e18));
    if ((value = dict.Lookup("/Prev"))) m_prev = Offset(value);
    if ((value = dict.Lookup("/XRefStm"))) m_xrefStream = Offset(value);
    if ((value = dict.Lookup("/Root"))) m_root = Reference(value);
    if ((value = dict.Lookup("/Info"))) m_info = Reference(value);
    if ((value = dict.Lookup("/Encrypt")) && value->GetType() != CPdfObject::kNull) {
        // A dictionary written directly here has no object number, so only the flag records it.
        if (!value->GetDict()) m_encrypt = Reference(value);
        m_encrypted = true;
    }
}
