// Byte tables: one 256-entry table per channel (CByteTabs), optionally drawn from a monotone curve per
// channel (CSplinByteTabs; CLabSplinByteTabs is the L, a, b form). The printer generator shapes its
// Lab input tables with them.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/runtime_class.h"
#include "platform/base/w_splin_parms.h"

class CByteTabs : public CObject {
    DECLARE_SERIAL(CByteTabs)

public:
    // n identity tables.
    explicit CByteTabs(int n = 0);

    int GetChannels() const { return int(m_n); }
    BYTE* GetTable(int channel) { return m_tables.data() + size_t(channel) * 256; }
    const BYTE* GetTable(int channel) const { return m_tables.data() + size_t(channel) * 256; }
    // n (32-bit), then the n × 256 bytes; loading takes the stored n (at most 255 channels).
    void Serialize(CArchive& ar) override;

protected:
    static constexpr DWORD kMaxChannels = 255;
    DWORD m_n = 0;
    std::vector<BYTE> m_tables;
};

class CSplinByteTabs : public CByteTabs {
    DECLARE_SERIAL(CSplinByteTabs)

public:
    // n identity tables and n curves through (0, 0) and (255, 255).
    explicit CSplinByteTabs(int n = 0);

    // Inserts (x mod 256, y mod 256) into the channel's curve; returns the point's index, -1 for a
    // channel that does not exist.
    int InsertPoint(int channel, int x, int y);
    void BuildTables();
    const CWSplinParms& GetSpline(int channel) const { return m_splines[size_t(channel)]; }
    void Serialize(CArchive& ar) override;

protected:
    std::vector<CWSplinParms> m_splines;
};

class CLabSplinByteTabs : public CSplinByteTabs {
    DECLARE_SERIAL(CLabSplinByteTabs)

public:
    CLabSplinByteTabs() : CSplinByteTabs(3) {}
};
