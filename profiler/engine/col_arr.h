// The colour arrays of the profiler: CColArrEntry (one 16-bit triple with a valid flag), CColArr (an
// n × n × n cube stored in reverse order: index 0 is point (n−1, n−1, n−1), the paper white of a
// chart), CColArrMonitor (the measured monitor cube with its gamma factors) and CPrinterColArr (the
// eight nominal corners of a CMYK input model).
#pragma once

#include <memory>
#include <vector>

#include "platform/base/runtime_class.h"
#include "platform/base/win_color_types.h"

class CColArrEntry : public CObject {
    DECLARE_SERIAL(CColArrEntry)

public:
    CColArrEntry() = default;

    bool IsValid() const { return (m_flags & 1) != 0; }
    // Copies the values out only when the entry is valid; returns the valid bit.
    bool GetColor(WORD* triple) const;
    void SetColor(const WORD* triple);
    void Serialize(CArchive& ar) override;

    WORD m_value[3] = {0, 0, 0};
    WORD m_flags = 0;
};

class CColArr : public CObject {
    DECLARE_SERIAL(CColArr)

public:
    // n > 1: every point holds its nominal colour and the array is valid; n of 0 or 1: empty.
    explicit CColArr(int n = 0);
    ~CColArr() override;

    // Sizes the array to count new empty entries (the old ones are released) and clears the valid flag.
    void Allocate(DWORD n, DWORD count);
    void Create(DWORD n) { Allocate(n, n * n * n); }

    int IndexOf(int i, int j, int k) const { return int(m_count) - int(m_n) * (j + i * int(m_n)) - k - 1; }
    // Out-of-range indexes are ignored (set) or leave the triple untouched (get).
    void SetColorAt(int index, const WORD* triple);
    bool GetColorAt(int index, WORD* triple) const;
    bool GetColor(int i, int j, int k, WORD* triple) const { return GetColorAt(IndexOf(i, j, k), triple); }
    // The nominal colour of point (i, j, k): c × 65535 / (n − 1) per axis.
    void NominalColor(int i, int j, int k, WORD* triple) const;

    DWORD GetSteps() const { return m_n; }
    DWORD GetCount() const { return m_count; }
    int GetSize() const { return int(m_entries.size()); }
    CColArrEntry* GetAt(int index) const;
    bool IsValid() const { return m_valid != 0; }
    void SetValid(bool valid) { m_valid = valid ? 1 : 0; }

    // Entries as a collection of objects, then n and count. Loading refuses an entry count other than
    // count, a count below n³ and anything that is not an entry; it sets the valid flag when at least
    // one loaded entry holds a colour. Storing leaves the flag as it is.
    void Serialize(CArchive& ar) override;

protected:
    std::vector<std::unique_ptr<CColArrEntry>> m_entries;
    DWORD m_n = 0;
    DWORD m_count = 0;
    DWORD m_valid = 0;
};

class CColArrMonitor : public CColArr {
    DECLARE_SERIAL(CColArrMonitor)

public:
    explicit CColArrMonitor(int n = 0) : CColArr(n) {}

    // Primaries, white and gammas fitted to the measured cube; the gammas scaled by the factors, the
    // white doubled. Returns the fit's result (false: a singular matrix or a cube of fewer than 2 steps).
    bool FitColorSpace(LOGCOLORSPACE* colorSpace, CIEXYZ* white) const;
    void Serialize(CArchive& ar) override;

    double m_gammaFactor[3] = {1.0, 1.0, 1.0};
};

class CPrinterColArr : public CColArr {
    DECLARE_SERIAL(CPrinterColArr)

public:
    CPrinterColArr() : CColArr(2) {}
};
