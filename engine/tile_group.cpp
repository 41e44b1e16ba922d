/*
 * Records where a poster's tiles stand and takes them off their sheets when the group or a tile
 * goes. A record holds a sheet and a list position, not the tile itself, so the tile is looked up
 * on the sheet each time.
 */
#include "engine/tile_group.h"

#include "engine/placed_img.h"
#include "engine/sheet.h"
#include "engine/tile_grid.h"

#include <algorithm>

CTileGroup::CTileGroup(std::unique_ptr<CPlacedImg> source, std::unique_ptr<CTileGrid> grid)
    : m_source(std::move(source)), m_grid(std::move(grid)) {}

CTileGroup::CTileGroup(const CTileGroup& other)
    : m_source(other.m_source ? std::make_unique<CPlacedImg>(*other.m_source) : nullptr),
      m_grid(other.m_grid ? std::make_unique<CTileGrid>(*other.m_grid) : nullptr) {}

CTileGroup::~CTileGroup() {
    // The count goes up first, so that the tiles deleted here do not delete the group again.
    ++m_count;
    m_source.reset();
    while (!m_placements.empty()) {
        // A copy, because RemovePlacement erases the element that front() refers to.
        const Placement p = m_placements.front();
        CPlacedImg* tile = p.sheet->RemoveAt(p.position);
        RemovePlacement(p.sheet, p.position);
        delete tile;
    }
    m_grid.reset();
}

void CTileGroup::AddPlacement(CSheet* sheet, POSITION position) { m_placements.push_back({sheet, position}); }

void CTileGroup::RemovePlacement(CSheet* sheet, POSITION position) {
    std::erase(m_placements, Placement{sheet, position});
}

void CTileGroup::ForgetTile(const CPlacedImg* tile) {
    for (size_t i = 0; i < m_placements.size();) {
        const Placement p = m_placements[i];
        if (p.sheet->GetAt(p.position) == tile) {
            p.sheet->RemoveAt(p.position);
            RemovePlacement(p.sheet, p.position);
            // The erase shifts the later records and may drop several equal ones, so the search
            // starts again from the front.
            i = 0;
        } else {
            ++i;
        }
    }
}

void CTileGroup::Scale(double f) {
    if (m_source)
        m_source->Scale(f);
    if (m_grid)
        m_grid->Scale(f);
}

void CTileGroup::SetSource(std::unique_ptr<CPlacedImg> source) { m_source = std::move(source); }

void CTileGroup::SetGrid(std::unique_ptr<CTileGrid> grid) { m_grid = std::move(grid); }

CPlacedImg* CTileGroupIterator::Next() {
    // The walk goes by index through the live list: removing a record already passed makes it skip
    // a tile.
    const auto& placements = m_group->GetPlacements();
    if (m_next >= placements.size())
        return nullptr;
    const CTileGroup::Placement& p = placements[m_next++];
    return p.sheet->GetAt(p.position);
}
