// CGridDesc1: the description of a test chart: its identifier, rows and columns, device channels and,
// per patch, its kind (0 a step of the coarse scale, 1 a point of the fine grid, 2 a free 8-bit
// colour), three coordinates and the device values (0..255 per channel) printed for it. The fine grid
// is the last n³ patches, stored so that patch index = patch count − n × (j + i × n) − k − 1 for fine
// point (i, j, k). docs/formats/chart.md has the text form.
#pragma once

#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

class CArchive;

class CGridDesc1 {
public:
    static constexpr int kMaxChannels = 8;
    static constexpr int kMaxPatches = 1 << 20;

    CGridDesc1() = default;  // empty: no patches
    // An unreadable text gives an empty description (IsValid false) with the reason in GetError.
    explicit CGridDesc1(const char* text);
    CGridDesc1(const CGridDesc1&) = default;
    CGridDesc1& operator=(const CGridDesc1&) = default;

    bool IsValid() const { return m_valid; }
    const CString& GetError() const { return m_error; }
    const CString& GetText() const { return m_text; }

    DWORD GetId() const { return m_id; }
    // The chart's name for the operator; empty when the text gives none.
    const CString& GetName() const { return m_name; }
    int GetPatchCount() const { return int(m_patches.size()); }
    int GetRows() const { return m_rows; }
    int GetColumns() const { return m_columns; }
    int GetChannels() const { return m_channels; }
    // Step count of patch kind 0 (the coarse scale) or 1 (the fine grid); 0 for any other kind.
    int GetSteps(int kind) const { return kind == 0 ? m_steps0 : kind == 1 ? m_steps1 : 0; }

    // Kind and coordinates of a patch; -1 and zeros for an index outside the chart.
    int GetPatchKind(int index) const;
    void GetPatchCoords(int index, WORD* coords) const;
    // The device values of the patch at row, column (GetChannels values, 0..255); false outside the chart.
    bool GetValue(int row, int column, WORD* values) const;
    bool GetFineValue(int i, int j, int k, WORD* values) const;
    // Patch index of fine grid point (i, j, k), -1 when the chart has no such point.
    int FineIndex(int i, int j, int k) const;

    // The description text as a string; loading refuses an unreadable text (CArchiveException).
    void Serialize(CArchive& ar);

private:
    struct Patch {
        BYTE kind;
        WORD coords[3];
        BYTE values[kMaxChannels];
    };
    bool Parse(const CString& text);
    bool Fail(const char* reason, int line);

    CString m_text;
    CString m_error;
    CString m_name;
    bool m_valid = false;
    DWORD m_id = 0;
    int m_rows = 0;
    int m_columns = 0;
    int m_channels = 0;
    int m_steps0 = 0;
    int m_steps1 = 0;
    std::vector<Patch> m_patches;
};
