// The colour transform's display rows as a row transform.
#include "dialogs/row_transform.h"

#include "colormgmt/color_transform.h"
#include "platform/color/mdl_color_link.h"
#include "platform/image/color_adapt.h"

#include <cstring>

CLinkRowTransform::CLinkRowTransform(CColorTransform* transform) : m_transform(transform) {
    if (!m_transform) return;
    m_transform->HasDisplayLink();
    m_rgbSource = m_transform->GetInFormat() == LINK_FORMAT_RGB && m_transform->GetInChannels() == 3;
}

// The rows are 3-byte pictures: an image of another colour space (a CMYK image's snapshot) cannot go
// through its transform, whose pixels are wider; its picture shows the adaptation alone.
void CLinkRowTransform::ConvertRow(const BYTE* source, BYTE* destination, int count) {
    if (!m_transform || count <= 0) return;
    if (m_rgbSource) {
        m_transform->TransformDibRow(source, destination, count);
    } else if (m_transform->GetColorAdapt().ChangesRows()) {
        m_transform->GetColorAdapt().AdaptDibRow(source, destination, count);
    } else if (source != destination) {
        std::memmove(destination, source, std::size_t(count) * 3);
    }
}
