/*
 * Builds one output row at a time in a single buffer that is reused for each row. The constructor
 * takes the geometry and the white pixel from the owner once, so a compositor fits only the
 * owner's state at that moment. BuildRow then fills the buffer with white, lets the sub-images
 * copy their parts in list order, and has the document read its row into the same buffer. A
 * failure leaves its code in the owner's m_error and gives null.
 */
#include "postscript/opi_row_compositor.h"

#include "colormgmt/color_transform.h"
#include "engine/attr_bitim.h"
#include "postscript/combi_bitim.h"
#include "postscript/opi_sub_image.h"
#include "postscript/ps_document.h"

#include <algorithm>
#include <cstring>

COpiRowCompositor::COpiRowCompositor(CCombiBitim& owner) : m_owner(owner) {
    const CLayoutRect& out = owner.GetOutputRect();
    const CLayoutRect& device = owner.GetDeviceRect();
    m_width = std::max(out.Width(), 0);
    // Zero or negative when document and output do not overlap. With the device from 10 to 110 and
    // the output from 0 to 50, the width is 40 and the offset 10.
    m_docWidth = std::min(device.right, out.right) - std::max(device.left, out.left);
    m_docOffset = device.left - out.left;
    m_channels = owner.GetChannelCount();
    m_row.assign(size_t(m_channels) * size_t(m_width), 0);
    // At least four bytes, so the three-byte fill below fits even with one channel.
    m_white.assign(size_t(std::max(m_channels, 4)), 0);
    if (const CColorTransform* transform = owner.GetTransform())
        transform->GetWhitePixel(m_white.data());
    else if (owner.m_separationMode == psSepRgb)
        std::fill(m_white.begin(), m_white.begin() + 3, BYTE(255));
}

void COpiRowCompositor::FillWhite() {
    if (m_channels == 3) {
        for (size_t i = 0; i < m_row.size(); i += 3) std::memcpy(&m_row[i], m_white.data(), 3);
    } else {
        std::fill(m_row.begin(), m_row.end(), m_white[0]);
    }
}

const BYTE* COpiRowCompositor::BuildRow(int r) {
    const int d = r + m_owner.GetOutputRect().top;
    FillWhite();
    for (auto& sub : m_owner.m_subImages) {
        // An image with nothing in this row also answers true; later images overwrite earlier ones
        // where they overlap.
        if (sub->CopyRow(d, m_row.data(), m_channels)) continue;
        // The row fails with a code, so that it is not taken for a user abort.
        const int error = sub->GetImage() ? sub->GetImage()->GetErrorCode() : 0;
        m_owner.m_error = error ? error : combiErrOpiImport;
        return nullptr;
    }
    const CLayoutRect& device = m_owner.GetDeviceRect();
    if (m_docWidth <= 0 || d < device.top) return m_row.data();
    BYTE* destination = m_row.data();
    int first = 0;
    // A document that starts left of the output loses its first columns: an offset of -5 reads
    // from column 5 into the start of the row.
    if (m_docOffset < 0)
        first = -m_docOffset;
    else
        destination += size_t(m_channels) * size_t(m_docOffset);
    CPsDocument& document = *m_owner.m_document;
    if (!document.ReadSeparationRow(d - device.top, destination, m_docWidth, first)) {
        m_owner.m_error = document.m_error ? document.m_error : combiErrDocument;
        return nullptr;
    }
    return m_row.data();
}
