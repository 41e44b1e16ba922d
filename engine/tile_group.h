// CTileGroup: one poster: the whole source placed image, the grid that divides it, and where its tiles
// stand (sheet and position in the sheet's list). The tiles share the group by a count: each tile counts
// itself in and out, and the last tile to go deletes the group, which deletes the source and the grid.
#pragma once

#include "platform/base/list.h"

#include <memory>
#include <vector>

class CPlacedImg;
class CSheet;
class CTileGrid;

class CTileGroup {
public:
    struct Placement {
        CSheet* sheet;
        POSITION position;
        friend bool operator==(const Placement&, const Placement&) = default;
    };

    CTileGroup(std::unique_ptr<CPlacedImg> source, std::unique_ptr<CTileGrid> grid);
    // Copies of the source placed image and the grid; no tiles, no placements.
    CTileGroup(const CTileGroup& other);
    // Deletes the source, then the tiles still standing on sheets (taking each off its sheet), then the
    // grid.
    ~CTileGroup();
    CTileGroup& operator=(const CTileGroup&) = delete;

    void AddPlacement(CSheet* sheet, POSITION position);
    // Every record equal to (sheet, position).
    void RemovePlacement(CSheet* sheet, POSITION position);
    // Takes tile off every sheet where it is still recorded.
    void ForgetTile(const CPlacedImg* tile);
    const std::vector<Placement>& GetPlacements() const { return m_placements; }

    // The source placed image and the grid, once for the whole poster.
    void Scale(double f);

    CPlacedImg* GetSource() const { return m_source.get(); }
    CTileGrid* GetGrid() const { return m_grid.get(); }
    // For the job file reader, which builds the group from its chunks.
    void SetSource(std::unique_ptr<CPlacedImg> source);
    void SetGrid(std::unique_ptr<CTileGrid> grid);

    // The number of tile placed images that refer to the group.
    int GetCount() const { return m_count; }
    void AddRef() { ++m_count; }
    // The new count.
    int Release() { return --m_count; }

private:
    std::unique_ptr<CPlacedImg> m_source;
    std::vector<Placement> m_placements;
    std::unique_ptr<CTileGrid> m_grid;
    int m_count = 0;
};

// Walks the tiles of a group where they stand.
class CTileGroupIterator {
public:
    explicit CTileGroupIterator(const CTileGroup* group) : m_group(group) {}
    // The tile at the next placement, null at the end.
    CPlacedImg* Next();

private:
    const CTileGroup* m_group;
    size_t m_next = 0;
};
