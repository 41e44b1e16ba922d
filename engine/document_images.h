// What the layers below the PostScript image need of it: the cutter makes its registration mark from a
// PostScript or PDF file, and the cut path follows a document's bounding box. The PostScript layer
// registers the one implementation at start-up; without it documents give no mark and no contour.
#pragma once

#include "platform/base/cstring.h"

#include <memory>

class CAbstImg;
class CImpLibMgr;

class IDocumentImages {
public:
    virtual ~IDocumentImages() = default;
    // A document image of the file at resolution dots per inch; it reports its own error and validity.
    virtual std::unique_ptr<CAbstImg> Create(const CString& path, CImpLibMgr* importerManager, double resolution) = 0;
    // For the image of a PostScript or EPS document (not a PDF): its bounding box in points (lower-left x,
    // lower-left y, upper-right x, upper-right y, as the document gives it) and its base device pixels per
    // point. False for any other image.
    virtual bool GetCutBox(const CAbstImg& image, double box[4], double* pixelsPerPoint) const = 0;
};

// Null removes the registration.
void SetDocumentImages(IDocumentImages* images);
IDocumentImages* GetDocumentImages();
