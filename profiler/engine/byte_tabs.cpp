/*
 * Keeps the byte tables and, in the derived classes, the curves they are drawn from. InsertPoint
 * changes only a curve; the tables follow when BuildTables is called.
 */
#include "profiler/engine/byte_tabs.h"

#include "platform/base/archive.h"

IMPLEMENT_SERIAL(CByteTabs, CObject, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CSplinByteTabs, CByteTabs, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CLabSplinByteTabs, CSplinByteTabs, VERSIONABLE_SCHEMA | 0)

namespace {

// The % operator keeps the sign, so a second round is needed: -1 becomes 255, and 256 becomes 0.
int Mod256(int v) { return ((v % 256) + 256) % 256; }

}  // namespace

CByteTabs::CByteTabs(int n) : m_n(n > 0 ? DWORD(n) : 0), m_tables(size_t(m_n) * 256) {
    // The mask restarts the count for each channel: index 300 is entry 44 of channel 1 and gets
    // 44.
    for (size_t i = 0; i < m_tables.size(); ++i) m_tables[i] = BYTE(i & 0xFF);
}

void CByteTabs::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << unsigned(m_n);
        ar.Write(m_tables.data(), m_tables.size());
        return;
    }
    unsigned n;
    ar >> n;
    if (n > kMaxChannels) throw CArchiveException(CArchiveException::generic);
    std::vector<BYTE> tables(size_t(n) * 256);
    if (ar.Read(tables.data(), tables.size()) != tables.size()) throw CArchiveException(CArchiveException::endOfFile);
    // Replaced only after a complete read, so a short archive leaves the old tables in place.
    m_n = n;
    m_tables = std::move(tables);
}

CSplinByteTabs::CSplinByteTabs(int n) : CByteTabs(n), m_splines(size_t(m_n)) {}

int CSplinByteTabs::InsertPoint(int channel, int x, int y) {
    if (channel < 0 || size_t(channel) >= m_splines.size()) return -1;
    return m_splines[size_t(channel)].InsertPoint(Mod256(x), Mod256(y));
}

void CSplinByteTabs::BuildTables() {
    for (size_t c = 0; c < m_splines.size(); ++c) m_splines[c].BuildByteTable(GetTable(int(c)));
}

void CSplinByteTabs::Serialize(CArchive& ar) {
    CByteTabs::Serialize(ar);
    if (ar.IsStoring()) {
        for (CWSplinParms& spline : m_splines) spline.Serialize(ar);
        return;
    }
    // The number of curves is not stored; it comes from m_n, which the base class must have loaded
    // first.
    std::vector<CWSplinParms> splines(m_n);
    for (CWSplinParms& spline : splines) spline.Serialize(ar);
    m_splines = std::move(splines);
}
