// CPdfCatalog: the document catalog, read for the root of its page tree.
#pragma once

#include "postscript/pdf_object.h"

class CPdfCatalog {
public:
    // A dictionary of /Type /Catalog with /Pages a reference; 405 else.
    void Parse(const CPdfObject& object);

    CPdfObjectId m_pages;
};
