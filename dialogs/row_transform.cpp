// The colour transform's display rows as a row transform.
#include "dialogs/row_transform.h"

#include "colormgmt/color_transform.h"

CLinkRowTransform::CLinkRowTransform(CColorTransform* transform) : m_transform(transform) {
    if (m_transform) m_transform->HasDisplayLink();
}

void CLinkRowTransform::ConvertRow(const BYTE* source, BYTE* destination, int count) {
    if (m_transform) m_transform->TransformDibRow(source, destination, count);
}
