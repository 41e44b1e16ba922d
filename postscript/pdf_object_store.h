// CPdfObjectStore: reads indirect objects by their ids, wherever the file keeps them.
#pragma once

#include "postscript/pdf_object.h"

class CPdfObjectStore {
public:
    virtual ~CPdfObjectStore() = default;
    // Throws 414 for an object the file does not hold, and the parser's codes.
    virtual void ReadObject(const CPdfObjectId& id, CPdfObject& object) = 0;

    // The value itself, or when it is a reference the object it refers to, read into holder.
    const CPdfObject& Resolve(const CPdfObject& value, CPdfObject& holder) {
        CPdfObjectId id;
        if (!value.GetReference(id)) return value;
        ReadObject(id, holder);
        return holder;
    }
};
