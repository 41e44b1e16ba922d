// The stored form of the colour tables (.mft files and the built-in "mft" resources): the serialisable
// classes are registered here, beside the operator that reads them, so that a program reading tables
// always has them. docs/formats/mft.md has the layout.
#include "platform/base/archive.h"
#include "platform/color/func_8.h"
#include "platform/color/func_8_tab.h"
#include "platform/color/func_8_tab3_mft.h"
#include "platform/color/mft_8.h"

IMPLEMENT_DYNAMIC(CMft_8, CFunc_8)
IMPLEMENT_SERIAL(CMft3_8, CMft_8, 1)
IMPLEMENT_SERIAL(CMft4_8, CMft_8, 1)
IMPLEMENT_SERIAL(CFunc_8Tab3Mft, CFunc_8, 1)

namespace {

[[noreturn]] void Damaged() { throw CArchiveException(CArchiveException::generic); }

void ReadExactly(CArchive& ar, void* buffer, size_t count) {
    if (ar.Read(buffer, count) != count) throw CArchiveException(CArchiveException::endOfFile);
}

}  // namespace

CArchive& operator>>(CArchive& ar, CFunc_8*& function) {
    function = static_cast<CFunc_8*>(ar.ReadObject(RUNTIME_CLASS(CFunc_8)));
    return ar;
}

void CFunc_8Tab::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << BYTE(GetChannels());
        ar.Write(m_tables.data(), m_tables.size());
        return;
    }
    BYTE channels;
    ar >> channels;
    if (channels > kMaxChannels) Damaged();
    std::vector<BYTE> tables(size_t(channels) * 256);
    ReadExactly(ar, tables.data(), tables.size());
    Define(channels, tables.data());  // no channels: empty tables
}

void CMft_8::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << BYTE(GetInputs()) << BYTE(m_n) << BYTE(GetOutputs());
        ar.WriteCount(m_entries.size());
        ar.Write(m_entries.data(), m_entries.size());
        return;
    }
    BYTE inputs, gridPoints, outputs;
    ar >> inputs >> gridPoints >> outputs;
    if (inputs != GetInputs()) Damaged();
    const uint64_t count = ar.ReadCount();  // never more than the bytes left
    if (gridPoints == 0 && outputs == 0 && count == 0) {
        Resize(inputs, 0, 0);  // an empty table
        return;
    }
    if (count == 0 || count != GridBytes(inputs, gridPoints, outputs)) Damaged();
    Resize(inputs, gridPoints, outputs);
    ReadExactly(ar, m_entries.data(), m_entries.size());
}

void CFunc_8Tab3Mft::Serialize(CArchive& ar) {
    m_inputTables.Serialize(ar);
    m_table.Serialize(ar);
    m_outputTables.Serialize(ar);
    if (ar.IsLoading()) {
        const bool empty = m_table.IsEmpty() && m_inputTables.GetChannels() == 0 && m_outputTables.GetChannels() == 0;
        if (!empty && (m_table.IsEmpty() || m_inputTables.GetChannels() != 3 ||
                       m_outputTables.GetChannels() != m_table.GetOutputs()))
            Damaged();
        SetCounts(3, m_table.GetOutputs());
        Prepare();
    }
}
