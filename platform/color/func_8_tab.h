// CFunc_8Tab: one 256-byte table per channel (channel c of the output is table c at input c). Inv
// reads the tables backwards: for each value, the input whose table entry lies nearest (the middle
// one when several do), so a monotone table is inverted within one step.
#pragma once

#include <vector>

#include "platform/color/func_8.h"

class CFunc_8Tab : public CFunc_8 {
public:
    CFunc_8Tab();
    // tables: channels × 256 bytes, channel c at c × 256. channels is 1..kMaxChannels.
    CFunc_8Tab(int channels, const BYTE* tables);

    void Define(int channels, const BYTE* tables);

    BOOL Trn(const BYTE* in, BYTE* out) const override;
    BOOL Inv(const BYTE* in, BYTE* out) const override;
    void TrnRow(const BYTE* in, BYTE* out, size_t count) const override;

    int GetChannels() const { return GetInputs(); }
    // The 256 bytes of one channel.
    const BYTE* GetTable(int channel) const { return m_tables.data() + size_t(channel) * 256; }
    const BYTE* GetInverseTable(int channel) const { return m_inverse.data() + size_t(channel) * 256; }
    bool IsIdentity() const;

private:
    void BuildInverse();

    std::vector<BYTE> m_tables;
    std::vector<BYTE> m_inverse;
};
