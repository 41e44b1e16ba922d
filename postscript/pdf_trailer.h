// CPdfTrailer: what a trailer dictionary (or the dictionary of a cross-reference stream) says of
// the document: its size, the previous section, the catalog, the information dictionary and
// whether the document is encrypted.
#pragma once

#include <cstdint>

#include "postscript/pdf_object.h"
#include "postscript/pdf_source.h"

class CPdfTrailer {
public:
    // "trailer" and its dictionary at the current position; 402 when malformed.
    void Parse(CPdfSource& source);
    // Takes the entries of a trailer dictionary; 402 when one has the wrong kind.
    void Take(const CPdfDict& dict);

    int64_t m_size = 0;
    int64_t m_prev = -1;        // offset of the previous section, -1 when none
    int64_t m_xrefStream = -1;  // /XRefStm of a hybrid file: a cross-reference stream beside the table
    CPdfObjectId m_root;
    CPdfObjectId m_info;
    CPdfObjectId m_encrypt;  // unset also when the encryption dictionary stands in the trailer itself
    bool m_encrypted = false;
};
