// CPdfFont and CPdfFontDescriptor: what a page's font resources tell of each font: its kind, its
// name and whether the file embeds it.
#pragma once

#include "platform/base/cstring.h"
#include "postscript/pdf_object.h"

class CPdfFont {
public:
    // A dictionary of /Type /Font with /Subtype a name and /BaseFont a name (only a Type 3 font may
    // lack it); /FontDescriptor, when present, a reference; 417 else. The base font name loses its
    // slash and a subset prefix ("ABCDEF+").
    void Parse(const CPdfObject& object);
    bool IsType3() const { return m_subtype == "/Type3"; }
    bool IsType0() const { return m_subtype == "/Type0"; }

    CString m_subtype;
    CString m_baseFont;
    CPdfObjectId m_descriptor;
    // Of a Type 0 font: the first of /DescendantFonts, whose descriptor tells of the embedding.
    CPdfObjectId m_descendant;
};

class CPdfFontDescriptor {
public:
    // A dictionary of /Type /FontDescriptor; the first of /FontFile, /FontFile2 and /FontFile3
    // that is present must be a reference; 418 else.
    void Parse(const CPdfObject& object);

    CPdfObjectId m_fontFile;  // set when the font is embedded
};
