// The document catalog.
#include "postscript/pdf_catalog.h"

#include "postscript/ps_parse_error.h"

void CPdfCatalog::Parse(const CPdfObject& object) {
    const CPdfDict* dict = object.GetDict();
    const CPdfObject* type = dict ? dict->Lookup("/Type") : nullptr;
    const CPdfObject* pages = dict ? dict->Lookup("/Pages") : nullptr;
    // The reference is read last, so m_pages is not touched when an earlier check fails; a
    // non-dictionary fails through the null lookups.
    if (!type || !type->IsName("/Catalog") || !pages || !pages->GetReference(m_pages)) throw kPsParsePdfCatalog;
}
