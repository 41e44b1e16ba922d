/*
 * Wraps the dialogs' catalogue and grid-set box in the interfaces that the colour-grid command
 * works with. The source holds two functions: the caller first makes a catalogue, then passes it
 * to makeBox, which builds the box on the same catalogue object.
 */
#include "app/grid_set_source.h"

#include "colormgmt/app_settings.h"
#include "dialogs/grid_catalog.h"
#include "dialogs/grid_set_box.h"
#include "engine/placed_img.h"

namespace {

class CGridCatalogAdapter : public IGridCatalog {
public:
    CGridCatalogAdapter() : m_catalog(GetAppSettings()) {}
    CGridCatalog& Catalog() { return m_catalog; }

    int GetPartCount(int index, int mode, int* partSize) const override {
        return m_catalog.GetPartCount(index, mode, partSize);
    }
    CPlacedImg* CreateGridImage(int index, CImpLibMgr* importers, int mode, int partSize, int partIndex) override {
        // Ownership passes to the caller as a raw pointer, since the interface does not return a
        // unique_ptr.
        return m_catalog.CreateGridImage(index, importers, mode, partSize, partIndex).release();
    }

private:
    CGridCatalog m_catalog;
};

class CGridSetBoxAdapter : public IGridSetBox {
public:
    explicit CGridSetBoxAdapter(const CGridCatalog& catalog) : m_box(catalog) {}

    BOOL Create(CWnd* parent) override { return m_box.Create(parent); }
    void Destroy() override { m_box.Destroy(); }
    // Null while the box has no window, so callers can't take an uncreated one for a parent.
    CWnd* GetWindow() override { return m_box.GetSafeHwnd() ? &m_box : nullptr; }
    BOOL IsPrinting() const override { return m_box.m_bPrinting ? TRUE : FALSE; }
    int GetLayoutChoice() const override { return m_box.m_nLayout; }
    std::vector<UINT> GetChosen() const override { return {m_box.m_chosen.begin(), m_box.m_chosen.end()}; }
    CAbortBox& GetAbortBox() override { return m_box; }

private:
    CGridSetBox m_box;
};

}  // namespace

CGridSetSource MakeGridSetSource() {
    CGridSetSource source;
    source.makeCatalog = [] { return std::make_unique<CGridCatalogAdapter>(); };
    source.makeBox = [](IGridCatalog& catalog) -> std::unique_ptr<IGridSetBox> {
        // The box needs the concrete CGridCatalog, which the interface does not expose; a
        // catalogue of another class therefore gives null instead of a box.
        auto* own = dynamic_cast<CGridCatalogAdapter*>(&catalog);
        if (!own) return nullptr;
        return std::make_unique<CGridSetBoxAdapter>(own->Catalog());
    };
    return source;
}
