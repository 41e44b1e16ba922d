// CBandEncoder: turns the bands that libgs's display device renders into KRST rows. Grey plate
// rows are inverted into ink (255 = full ink); rectangles erased by the document's OPI placeholders
// are left unwritten (a plate raster writes them as 0, see docs/formats/krst.md).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/win_types.h"
#include "platform/gs/krst_writer.h"

class CBandEncoder {
public:
    struct Rect {
        int x, y, w, h;  // device pixels, y from the top
    };

    // mode is a CShimArgs mode.
    void Reset(int mode, uint32_t width, uint32_t height);
    // A rectangle in device space; clipped to the raster, empty ones are dropped.
    void AddErase(int x, int y, int w, int h);
    void ClearErases() { m_erases.clear(); }

    // Encodes rows [firstRow, firstRow + rows) from band, whose rows are raster bytes apart.
    // Answers krstOk or the writer's error.
    int EncodeBand(const BYTE* band, int raster, uint32_t firstRow, uint32_t rows, CKrstWriter& writer);

    const std::vector<Rect>& GetErases() const { return m_erases; }

private:
    // The skip mask of one row, or null when nothing of it is erased.
    const BYTE* SkipMask(uint32_t row);

    int m_mode = 0;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    std::vector<Rect> m_erases;
    std::vector<BYTE> m_skip;
    std::vector<BYTE> m_inverted;
};
