// CPdfPageNode: one node of a PDF page tree, a /Pages node with its kids or a /Page leaf, with the
// attributes a page inherits from the nodes above it.
#pragma once

#include <memory>

#include "postscript/dbl_rect.h"
#include "postscript/pdf_object.h"
#include "postscript/pdf_object_store.h"

class CPdfPageNode {
public:
    // Takes the kids and the resources out of the object's dictionary; values given by reference
    // are read through store. 406 when the node is malformed.
    void Parse(CPdfObject& object, CPdfObjectStore& store);

    bool m_isPages = false;
    CPdfObjectId m_parent;
    CDblRect m_mediaBox;  // zero when absent; corners in order (left below right, bottom below top)
    CDblRect m_cropBox;
    int m_rotation = -1;  // -1 when absent
    std::unique_ptr<CPdfObject> m_resources;
    int m_count = 0;
    std::unique_ptr<CPdfArray> m_kids;
};
