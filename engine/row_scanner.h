// Row sweeps over a list of placed images sorted by the top of the rectangle they sweep: at each event
// row (a top or a bottom of a rectangle) the active list holds the elements whose rectangle spans the
// row, sorted by left. COuterRowScanner sweeps the outer rectangles (the free-space search),
// CImageRowScanner the image rectangles (the print run).
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/list.h"

#include <cstdint>
#include <vector>

class CPlacedImg;
class CPlacedImgList;

class CRowScanner {
public:
    using RectOf = const CRect& (*)(const CPlacedImg&);

    // Moves the sweep to row: elements whose bottom is row leave, elements whose top is row enter.
    const std::vector<CPlacedImg*>& AdvanceTo(int32_t row);
    // The next row where the active list changes, -1 when the sweep is over.
    int32_t GetNextEventRow() const { return m_nextEvent; }
    int32_t GetCurrentRow() const { return m_row; }
    const std::vector<CPlacedImg*>& GetActive() const { return m_active; }

protected:
    CRowScanner(const CPlacedImgList& list, RectOf rectOf);

private:
    void Activate(CPlacedImg* item);

    const CPlacedImgList& m_list;
    RectOf m_rectOf;
    int32_t m_row = 0;
    POSITION m_next;
    std::vector<CPlacedImg*> m_active;
    int32_t m_nextActivation;
    int32_t m_lowestBottom = INT32_MAX;
    int32_t m_nextEvent;
};

class COuterRowScanner : public CRowScanner {
public:
    explicit COuterRowScanner(const CPlacedImgList& list);
};

class CImageRowScanner : public CRowScanner {
public:
    explicit CImageRowScanner(const CPlacedImgList& list);
};
