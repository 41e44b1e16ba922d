/*
 * Turns an image position in points into device terms and fits the crop to the size the image file
 * really has. SetResolution has to come before SetImageSize, because both scales are multiplied by
 * the resolution kept there; a later change of resolution leaves them as they were.
 */
#include "postscript/opi_placement.h"

#include <cmath>
#include <cstdint>

namespace {

// Values outside the int32_t range are clamped, since converting them would be undefined.
int32_t Floor32(double v) {
    if (!(v > INT32_MIN)) return INT32_MIN;  // NaN too
    if (v >= INT32_MAX) return INT32_MAX;
    return int32_t(std::floor(v));
}

}  // namespace

COpiPlacement::COpiPlacement(const CString& fileName, const CDblRect& position, int width, int height,
                             const CRect& crop, int rotation, int normalised)
    : m_fileName(fileName), m_position(position), m_imageWidth(width), m_imageHeight(height), m_cropRect(crop),
      m_rotation(rotation), m_normalised(normalised) {}

void COpiPlacement::SetResolution(double resolution) {
    m_resolution = resolution;
    m_baseRect = m_position.ToDeviceRect(resolution, resolution);
}

void COpiPlacement::SetImageSize(int width, int height) {
    // Without a known size there is nothing to scale the crop by, so the whole image is taken.
    if (m_imageWidth == 0 || m_imageHeight == 0) {
        m_cropRect = CLayoutRect(0, 0, width, height);
    } else if (width != m_imageWidth || height != m_imageHeight) {
        const double rx = double(width) / m_imageWidth;
        const double ry = double(height) / m_imageHeight;
        const CRect old = m_cropRect;
        m_cropRect.top = Floor32(old.top * ry);
        m_cropRect.left = Floor32(old.left * rx);
        // The far edges come from the new near edge plus the rounded extent. When the width goes
        // from 100 to 200, a crop from 10 to 60 becomes 20 to 120.
        m_cropRect.bottom = Floor32(double(m_cropRect.top) + std::floor(old.Height() * ry + 0.5));
        m_cropRect.right = Floor32(double(m_cropRect.left) + std::floor(old.Width() * rx + 0.5));
    }
    m_imageWidth = width;
    m_imageHeight = height;
    // After a quarter turn the image's width lies along the page's height. An empty crop side
    // keeps its old scale, which avoids a division by zero.
    const bool turned = m_rotation == 90 || m_rotation == 270;
    if (m_cropRect.Width() != 0)
        m_scaleX = (turned ? m_position.Height() : m_position.Width()) / m_cropRect.Width() * m_resolution;
    if (m_cropRect.Height() != 0)
        m_scaleY = (turned ? m_position.Width() : m_position.Height()) / m_cropRect.Height() * m_resolution;
}
