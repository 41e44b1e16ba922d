/*
 * Inverts a forward device model into a table that runs from grid coordinates of the Lab input
 * tables to extended device coordinates. The constructor fills it by searching the extended model
 * for the UVW value of the grid points, and ClipToGamut may later rewrite entries of the same
 * table. CGamutTagSource measures how far colours lie outside the gamut; it reads the stored
 * entries in its constructor, so its amounts reflect the table as it stands at that moment.
 */
#include "profiler/engine/inverse_uvw_source.h"

#include <utility>
#include <vector>

#include "platform/base/progress.h"
#include "profiler/engine/byte_tabs.h"
#include "profiler/engine/gamut_clipper.h"

namespace {

// Grid coordinates of the input tables to UVW.
class CGridToUvw : public CFunc_16 {
public:
    CGridToUvw(const CLabInputFunc& input, const CLabUVW& labUvw) : CFunc_16(3, 3), m_input(input), m_labUvw(labUvw) {}
    BOOL Trn(const WORD* grid, WORD* uvw) const override {
        WORD lab[3];
        // Inv is called for its output alone, as it returns TRUE for every input; success rests on
        // the UVW step, which fails when a coordinate had to be clamped.
        m_input.Inv(grid, lab);
        return m_labUvw.Trn(lab, uvw);
    }

private:
    const CLabInputFunc& m_input;
    const CLabUVW& m_labUvw;
};

}  // namespace

CInverseUvwSource::CInverseUvwSource(int gridPoints, CDeviceLabSource& device, const CByteTabs& tables,
                                     CProgress* progress)
    : CUvwModel(gridPoints, device), m_input(tables.GetTable(0)),
      m_inverse(std::make_unique<COctreeMft>(std::max(gridPoints, 2), 3)), m_progress(progress) {
    if (m_progress) {
        m_progress->Start(0);
        m_progress->MemberNotify(m_inverse.get(), CProgress::idTotal, PRGAMOUNT{int64_t(m_inverse->GetPointCount()), 0});
        m_inverse->AttachProgress(m_progress);
    }
    const CGridToUvw pre(m_input, *m_labUvw);
    m_misses = m_inverse->BuildInverse(*m_extended, &pre);
    // The table reports progress only during the search; m_progress itself is kept for
    // ClipToGamut.
    m_inverse->AttachProgress(nullptr);
    if (m_progress) m_progress->End();
    m_inverse->GenDelta();
}

CInverseUvwSource::~CInverseUvwSource() = default;

unsigned CInverseUvwSource::InputValue(int index, int channel) const {
    // The mask wraps the index, so 256 reads entry 0; the channel is not checked.
    return m_input.GetTables().GetTable(channel)[index & 255];
}

bool CInverseUvwSource::GridPoint16(uint32_t gridIndex, WORD* out) {
    const WORD* entry = GetInverse().Data() + size_t(gridIndex) * 3;
    for (int c = 0; c < 3; ++c) out[c] = entry[c];
    return true;
}

bool CInverseUvwSource::GridPoint8(uint32_t gridIndex, BYTE* out) {
    ToIndex8(GetInverse().Data() + size_t(gridIndex) * 3, out);
    return true;
}

void CInverseUvwSource::ClipToGamut(CGamutClipper& clipper) {
    const size_t points = m_inverse->GetPointCount();
    if (m_progress) {
        m_progress->Start(0);
        m_progress->MemberNotify(this, CProgress::idTotal, PRGAMOUNT{int64_t(points), 0});
    }
    const WORD* first = GetInverse().Data();
    // The pass edits a copy of the whole table, so after a stop Define still gets a full set, in
    // which the entries not reached keep their earlier values.
    std::vector<WORD> entries(first, first + points * 3);
    for (size_t index = 0; index < points; ++index) {
        if (m_progress && !m_progress->MemberNotify(this, CProgress::idDone, PRGAMOUNT{int64_t(index + 1), 0})) break;
        WORD coords[3], lab[3], clipped[3], uvw[3], device[3];
        m_inverse->GenPoint(index, coords);
        GridToLab(coords, lab);
        if (!clipper.Clip(lab, clipped)) continue;
        LabToUvw(clipped, uvw);
        if (UvwToDevice(uvw, device))
            for (int c = 0; c < 3; ++c) entries[index * 3 + c] = device[c];
    }
    m_inverse->Define(entries.data(), entries.size());
    if (m_progress) m_progress->End();
    m_inverse->GenDelta();
}

CGamutTagSource::CGamutTagSource(int gridPoints, CInverseUvwSource& inverse)
    : CGridLutSource(1, gridPoints), m_inverseSource(inverse), m_table(std::max(gridPoints, 2), 1) {
    if (!IsValid()) return;
    std::vector<WORD> amounts(GetEntryCount());
    const COctreeMft& table = inverse.GetInverse();
    for (uint32_t index = 0; index < GetEntryCount(); ++index) {
        WORD coords[3], lab[3], uvw[3], device[3];
        // The qualifier picks the truncating coordinates of CLutSource over the rounded ones of
        // CGridLutSource: with 33 points, coordinate 1 gives 2047 here, not 2048.
        CLutSource::GridCoords16(index, coords);
        inverse.GridToLab(coords, lab);
        const bool inside = inverse.LabToUvw(lab, uvw);
        bool pinned = !inside;
        // A coordinate at either end of the range counts as clamped even when LabToUvw reports
        // success; such a colour gets the full amount without a table lookup.
        for (WORD v : uvw) pinned |= v == 0 || v == 65535;
        if (pinned) {
            amounts[index] = 65535;
            continue;
        }
        table.Trn(coords, device);
        amounts[index] = inverse.OutsideAmount(device);
    }
    m_table.Define(amounts.data(), amounts.size());
    m_table.Trace("Gamut");
    m_table.GenDelta();
}

bool CGamutTagSource::GridPoint16(uint32_t gridIndex, WORD* out) {
    out[0] = std::as_const(m_table).Data()[gridIndex];
    return true;
}
