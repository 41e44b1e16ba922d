/*
 * Looks each byte up in its channel's table; Define rebuilds the inverse tables with the forward
 * ones, so Inv is a lookup too.
 */
#include "platform/color/func_8_tab.h"

#include <algorithm>
#include <cstring>

CFunc_8Tab::CFunc_8Tab() : CFunc_8(0, 0) {}

CFunc_8Tab::CFunc_8Tab(int channels, const BYTE* tables) : CFunc_8(0, 0) { Define(channels, tables); }

void CFunc_8Tab::Define(int channels, const BYTE* tables) {
    // A bad count or a null pointer leaves a function of no channels, whose Trn and Inv return
    // FALSE.
    if (channels < 1 || channels > kMaxChannels || !tables) channels = 0;
    SetCounts(channels, channels);
    m_tables.assign(tables, tables + size_t(channels) * 256);
    BuildInverse();
}

BOOL CFunc_8Tab::Trn(const BYTE* in, BYTE* out) const {
    const int n = GetInputs();
    for (int c = 0; c < n; ++c) out[c] = m_tables[size_t(c) * 256 + in[c]];
    return n > 0;
}

BOOL CFunc_8Tab::Inv(const BYTE* in, BYTE* out) const {
    const int n = GetInputs();
    for (int c = 0; c < n; ++c) out[c] = m_inverse[size_t(c) * 256 + in[c]];
    return n > 0;
}

void CFunc_8Tab::TrnRow(const BYTE* in, BYTE* out, size_t count) const {
    const size_t n = size_t(GetInputs());
    const BYTE* tables = m_tables.data();
    for (size_t i = 0; i < count; ++i)
        for (size_t c = 0; c < n; ++c) *out++ = tables[c * 256 + *in++];
}

bool CFunc_8Tab::IsIdentity() const {
    for (int c = 0; c < GetInputs(); ++c)
        for (int i = 0; i < 256; ++i)
            if (m_tables[size_t(c) * 256 + i] != i) return false;
    return true;
}

// Collects for each value v the inputs whose entries are at the smallest distance from v, then
// takes the middle one, so flat stretches invert to their centre.
void CFunc_8Tab::BuildInverse() {
    const int n = GetInputs();
    m_inverse.assign(size_t(n) * 256, 0);
    for (int c = 0; c < n; ++c) {
        const BYTE* table = GetTable(c);
        BYTE* inverse = m_inverse.data() + size_t(c) * 256;
        for (int v = 0; v < 256; ++v) {
            // Above the largest possible difference, 255, so input 0 always starts the list.
            int best = 256;
            int nearest[256];
            int count = 0;
            for (int i = 0; i < 256; ++i) {
                int d = std::abs(int(table[i]) - v);
                if (d < best) {
                    best = d;
                    count = 0;
                }
                if (d == best) nearest[count++] = i;
            }
            // The list ascends: if inputs 10 to 14 tie, count is 5 and nearest[2] is 12; of two,
            // the higher wins.
            inverse[v] = BYTE(nearest[count / 2]);
        }
    }
}
