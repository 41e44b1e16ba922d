// COpiImage: one image placement announced by OPI or PolyBrush comments, to be replaced by a
// high-resolution image file.
#pragma once

#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "postscript/dbl_rect.h"

class COpiImage {
public:
    COpiImage() = default;
    explicit COpiImage(const CString& fileName) : m_fileName(fileName) {}

    // Text of an OPI comment line after its first "%". True when it begins with
    // "ALDImageDimensions:", "ALDImageCropRect:" or "ALDImagePosition:", even when its numbers
    // cannot be read (the record is then left unchanged).
    bool ParseComment(const char* text);
    // The corners lower-left, upper-left, upper-right, lower-right give position, rotation and
    // the normalised flag; comparisons are exact on the single-precision values.
    void SetCorners(float llx, float lly, float ulx, float uly, float urx, float ury, float lrx, float lry);
    // Everything but the normalised flag.
    bool IsEqual(const COpiImage& other) const;
    bool IsValid() const { return m_position.IsValid(); }

    CString m_fileName;  // empty for a PolyBrush "NoPicture" entry
    int m_width = 0;
    int m_height = 0;
    CRect m_cropRect;  // image pixels: left, top, right, bottom
    CDblRect m_position;  // points, on the page
    int m_rotation = 0;
    int m_normalised = 0;
};

class COpiImageList : public std::vector<COpiImage> {
public:
    void Copy(const COpiImageList& other) { if (this != &other) *this = other; }
    void RemoveAll() { clear(); }
};
