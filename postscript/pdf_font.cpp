// Font dictionaries and font descriptors.
#include "postscript/pdf_font.h"

#include "postscript/ps_parse_error.h"

void CPdfFont::Parse(const CPdfObject& object) {
    const CPdfDict* dict = object.GetDict();
    if (!dict) throw kPsParsePdfFont;
    const CPdfObject* type = dict->Lookup("/Type");
    const CPdfObject* subtype = dict->Lookup("/Subtype");
    // The subtype is stored with its slash, and IsType3 and IsType0 below depend on it being set
    // by now.
    if (!type || !type->IsName("/Font") || !subtype || !subtype->GetName(m_subtype)) throw kPsParsePdfFont;
    const CPdfObject* baseFont = dict->Lookup("/BaseFont");
    if (baseFont) {
        if (!baseFont->GetName(m_baseFont)) throw kPsParsePdfFont;
    } else if (!IsType3()) {
        throw kPsParsePdfFont;
    }
    if (const CPdfObject* descriptor = dict->Lookup("/FontDescriptor")) {
        if (!descriptor->GetReference(m_descriptor)) throw kPsParsePdfFont;
    }
    if (IsType0()) {
        const CPdfObject* descendants = dict->Lookup("/DescendantFonts");
        const CPdfArray* array = descendants ? descendants->GetArray() : nullptr;
        // A reference is kept in m_descendant for the caller to follow. A missing or empty array
        // is accepted and leaves it unset.
        if (array && array->GetSize() > 0 && !array->GetAt(0).GetReference(m_descendant)) {
            // A descendant written in place brings its descriptor along.
            const CPdfDict* descendant = array->GetAt(0).GetDict();
            const CPdfObject* descriptor = descendant ? descendant->Lookup("/FontDescriptor") : nullptr;
            // The font's own descriptor wins over the descendant's.
            if (descriptor && !m_descriptor.IsSet() && !descriptor->GetReference(m_descriptor)) throw kPsParsePdfFont;
        }
    }

    m_baseFont = m_baseFont.Mid(1);
    // "/ABCDEF+Times" has become "ABCDEF+Times" and ends as "Times". Only the place of the plus
    // sign is checked, and the length test keeps a name of seven characters whole, so the result
    // is not empty.
    if (m_baseFont.GetLength() > 7 && m_baseFont[6] == '+') m_baseFont = m_baseFont.Mid(7);
}

void CPdfFontDescriptor::Parse(const CPdfObject& object) {
    const CPdfDict* dict = object.GetDict();
    const CPdfObject* type = dict ? dict->Lookup("/Type") : nullptr;
    if (!type || !type->IsName("/FontDescriptor")) throw kPsParsePdfFontDescriptor;
    // The first key present decides, and later ones are not looked at. With none of them
    // m_fontFile stays unset, which is no error: the font is not embedded.
    for (const char* key : {"/FontFile", "/FontFile2", "/FontFile3"}) {
        if (const CPdfObject* file = dict->Lookup(key)) {
            if (!file->GetReference(m_fontFile)) throw kPsParsePdfFontDescriptor;
            return;
        }
    }
}
