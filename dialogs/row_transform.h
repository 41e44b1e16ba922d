// CRowTransform: converts one row of 24-bit DIB pixels (blue, green, red) into another; the
// preview conversion worker calls it on its own thread. CLinkRowTransform forwards to a colour
// transform's display rows.
#pragma once

#include "platform/base/runtime_class.h"
#include "platform/base/win_types.h"

class CColorTransform;

class CRowTransform : public CObject {
public:
    // count pixels of 3 bytes from source to destination; the rows may be the same.
    virtual void ConvertRow(const BYTE* source, BYTE* destination, int count) = 0;
};

class CLinkRowTransform : public CRowTransform {
public:
    // transform: not owned; it must outlive every conversion that uses this adapter. Builds the
    // transform's display link now, on the window thread, so that the worker only reads it.
    explicit CLinkRowTransform(CColorTransform* transform);

    void ConvertRow(const BYTE* source, BYTE* destination, int count) override;

private:
    CColorTransform* m_transform;
    bool m_rgbSource = false;  // the transform reads 3-byte RGB pixels, as the rows are
};
