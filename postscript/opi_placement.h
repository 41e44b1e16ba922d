// COpiPlacement: one OPI image of a laid-out document in device terms: where it lies (points, top-down),
// its rectangles at the base resolution and on the device, its crop and the scales from image pixels to
// base pixels.
#pragma once

#include <memory>
#include <vector>

#include "engine/layout_rect.h"
#include "platform/base/cstring.h"
#include "postscript/dbl_rect.h"

class COpiPlacement {
public:
    COpiPlacement(const CString& fileName, const CDblRect& position, int width, int height, const CRect& crop,
                  int rotation, int normalised);
    virtual ~COpiPlacement() = default;

    // Keeps the resolution and computes the base rectangle from the position.
    void SetResolution(double resolution);
    // The real image size: adapts the crop rectangle to it and computes the two scales.
    void SetImageSize(int width, int height);

    CString m_fileName;
    CDblRect m_position;
    CLayoutRect m_baseRect;
    CLayoutRect m_deviceRect;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
    double m_resolution = 1.0;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    CLayoutRect m_cropRect;
    int m_rotation = 0;
    int m_normalised = 0;
};

using COpiPlacementList = std::vector<std::unique_ptr<COpiPlacement>>;
