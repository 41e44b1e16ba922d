// The job layout's chunks in a job file: the layout, the tile groups shared by the tiles of a poster
// through the file's table, the sheets and their placed images, with the older forms still read.
#include "engine/abst_img.h"
#include "engine/attr_bitim.h"
#include "engine/img_suppl.h"
#include "engine/img_suppl_file.h"
#include "engine/job_layout.h"
#include "engine/job_print_rec.h"
#include "engine/job_tag_file.h"
#include "engine/tile_grid.h"
#include "engine/tile_grid_file.h"
#include "engine/tile_group.h"

#include <limits>

namespace {

// These values are stored in job files and must keep their meaning. Saving a layout writes the
// current layout, tile group, sheet and placed image tags; the older ones are only accepted when
// loading.
constexpr uint32_t TAG_LAYOUT = 0x54541047;
constexpr uint32_t TAG_LAYOUT_RES = 0x54541001;
constexpr uint32_t TAG_LAYOUT_INDEX = 0x54541014;
constexpr uint32_t TAG_LAYOUT_TRAILER = 0x54541018;
constexpr uint32_t TAG_TILEGROUP = 0x54541003;
constexpr uint32_t TAG_SHEET = 0x54541046;
constexpr uint32_t TAG_SHEET_OLD = 0x5454100C;
constexpr uint32_t TAG_PLACED = 0x5454104D;
constexpr uint32_t TAG_PLACED_OLD = 0x54541002;
constexpr uint32_t TAG_BITIM = 0x54541005;
constexpr uint32_t TAG_PSIMAGE = 0x54541043;
constexpr uint32_t TAG_PSIMAGE_OLD = 0x54541006;
constexpr uint32_t TAG_PSIMAGE_288 = 0x5454103C;
// The PostScript image belongs to a higher layer, which registers it by this class name.
constexpr const char* PSIMAGE_CLASS = "CCombiBitim";
constexpr unsigned kDocumentKind = 102;

bool IsPrintRecord(uint32_t tag) { return tag == TAG_JOBPRINTREC || tag == TAG_JOBPRINTREC_OLD; }

std::unique_ptr<CAbstImg> NewImageFor(uint32_t tag) {
    if (tag == TAG_BITIM)
        return std::make_unique<CAttrBitim>();
    if (tag != TAG_PSIMAGE && tag != TAG_PSIMAGE_OLD && tag != TAG_PSIMAGE_288)
        return nullptr;
    // Looking the class up by name spares this layer a dependency on the higher one. If the class
    // is not registered the result is null, which LoadPlaced treats as a failure.
    const CRuntimeClass* cls = CRuntimeClass::FromName(PSIMAGE_CLASS);
    CObject* object = cls ? cls->CreateObject() : nullptr;
    if (auto* image = dynamic_cast<CAbstImg*>(object))
        return std::unique_ptr<CAbstImg>(image);
    // An object of another kind is still owned here; deleting null does nothing.
    delete object;
    return nullptr;
}

// Writes the numbers, the outer rectangle, the image rectangle, the image and then the supplements
// if there are any, which is the order LoadPlaced reads. A shared value of 0 means the image
// belongs to no tile group. The result is the handle of the first chunk.
int SavePlaced(CJobTagFile& file, const CPlacedImg& placed, int32_t shared) {
    const int handle = ChunkWriter().I32(shared).I32(placed.GetTileIndex()).Save(file, TAG_PLACED);
    if (!handle || !file.SaveRect(placed.GetOuter()) || !file.SaveRect(placed.GetImageRect()))
        return 0;
    // An error the file already holds is kept; a usage error is set only when the image is missing
    // or failed without one.
    if (!placed.GetImage() || !placed.GetImage()->Save(file, shared))
        return file.Error() ? 0 : file.Fail(TAGFILE_ERR_USAGE);
    if (placed.GetSupplements() && !SaveSupplementList(file, *placed.GetSupplements()))
        return 0;
    return handle;
}

// The placed image whose chunk is current; a tile joins its group from the table.
int LoadPlaced(CJobTagFile& file, CPlacedImg* placed) {
    const CTag tag = file.GetCurrentTag();
    if (tag.tag != TAG_PLACED && tag.tag != TAG_PLACED_OLD)
        return file.Fail();
    // The current form holds two 32-bit numbers, 8 bytes. The older one holds only the group's
    // handle, 4 bytes, and the tile index becomes -1.
    ChunkReader data(file, tag.tag == TAG_PLACED ? 8 : 4);
    if (!data)
        return 0;
    const int32_t shared = data.I32();
    const int32_t tileIndex = tag.tag == TAG_PLACED ? data.I32() : -1;
    CRect outer, imageRect;
    if (!file.LoadRect(&outer) || !file.LoadRect(&imageRect))
        return 0;
    placed->SetRects(outer, imageRect);
    std::unique_ptr<CAbstImg> image = NewImageFor(file.NextTag().tag);
    if (!image)
        return file.Fail();
    if (!image->Load(file))
        return file.Error() ? 0 : file.Fail();
    placed->SetImage(std::move(image));
    // An image that is not valid never joins its group; LoadPlacedImages drops it afterwards.
    if (placed->GetImage()->IsValid() && shared != 0) {
        // The table holds untyped pointers, and the cast is right only because loading puts
        // nothing but tile groups into it.
        auto* group = static_cast<CTileGroup*>(file.Table().ObjectAt(shared));
        // A tile's index picks its grid tile later on: it must lie in the grid (older tiles have none).
        if (!group || !group->GetGrid() || (tileIndex != -1 && !group->GetGrid()->GetTile(tileIndex)))
            return file.Fail();
        placed->SetTile(group, tileIndex);
        // The tile uses the profile of the poster's source image.
        if (group->GetSource() && group->GetSource()->GetImage())
            placed->GetImage()->SetProfile(group->GetSource()->GetImage()->GetProfile());
    }
    if (file.NextTag().tag == TAG_SUPPLLIST) {
        std::unique_ptr<CImgSupplList> list = LoadSupplementList(file, placed);
        if (!list)
            return 0;
        placed->SetSupplements(std::move(list));
    } else {
        // The supplements are optional, so the tag read ahead is handed back for the next reader.
        file.NoNextTag();
    }
    return tag.handle;
}

int SaveTileGroup(CJobTagFile& file, const CTileGroup& group) {
    const int handle = file.Save(CTag(TAG_TILEGROUP, 0), nullptr);
    if (!handle || !group.GetSource() || !group.GetGrid())
        return handle ? file.Fail(TAGFILE_ERR_USAGE) : 0;
    // The source is saved with 0 because it is no tile itself, so loading it does not look for a
    // group in the table.
    return SavePlaced(file, *group.GetSource(), 0) && SaveTileGrid(file, *group.GetGrid()) ? handle : 0;
}

// The tile group whose chunk is current, counted by nobody yet.
CTileGroup* LoadTileGroup(CJobTagFile& file) {
    auto source = std::make_unique<CPlacedImg>();
    // The first test reads the next tag; the second looks at that same tag again and does not read
    // on.
    if (file.NextTag().tag != TAG_PLACED && file.GetCurrentTag().tag != TAG_PLACED_OLD)
        return file.Fail(), nullptr;
    if (!LoadPlaced(file, source.get()))
        return nullptr;
    auto grid = std::make_unique<CTileGrid>();
    if (!file.NextTag().tag || !LoadTileGrid(file, grid.get()))
        return file.Error() ? nullptr : (file.Fail(), nullptr);
    return new CTileGroup(std::move(source), std::move(grid));
}

// Groups no tile took up are deleted with the table's entries.
void EmptyTable(CJobTagFile& file) {
    // Meant for a table filled by loading. A group with a count belongs to its tiles and stays;
    // one with no count has no other owner. It must run after the tiles are read, since they find
    // their groups through the table.
    for (const auto& e : file.Table().Entries()) {
        auto* group = static_cast<CTileGroup*>(const_cast<void*>(e.object));
        if (group->GetCount() == 0)
            delete group;
    }
    file.Table().RemoveAll();
}

// Tile groups up to a list end into the table.
int LoadTileGroups(CJobTagFile& file) {
    for (;;) {
        const CTag tag = file.NextTag();
        if (tag.tag == TAG_LISTEND)
            return 1;
        if (tag.tag != TAG_TILEGROUP)
            return file.Fail();
        CTileGroup* group = LoadTileGroup(file);
        if (!group)
            return 0;
        // The chunk's handle is the key: tiles store the same number as their shared value.
        file.Table().Add(group, tag.handle);
    }
}

// A tile deleted at load leaves its group to the table, which deletes it when no tile took it up.
void Drop(std::unique_ptr<CPlacedImg> placed) {
    CTileGroup* group = placed->GetTileGroup();
    // Without this extra count, deleting the last tile could free the group while the table still
    // points to it. The count is given back below without deleting, so a group at 0 waits for
    // EmptyTable.
    if (group)
        group->AddRef();
    placed.reset();
    if (group)
        group->Release();
}

// Placed images up to a list end into sheet; an image whose object is not valid is dropped.
int LoadPlacedImages(CJobTagFile& file, CSheet* sheet, bool olderOnly) {
    for (;;) {
        const uint32_t tag = file.NextTag().tag;
        if (tag == TAG_LISTEND)
            return 1;
        // The older sheet form takes only older image chunks; the current one takes both.
        if (tag != TAG_PLACED_OLD && (olderOnly || tag != TAG_PLACED))
            return file.Fail();
        auto placed = std::make_unique<CPlacedImg>();
        if (!LoadPlaced(file, placed.get())) {
            Drop(std::move(placed));
            return 0;
        }
        // The image goes straight into the sheet at its stored position, without the checks of
        // PlaceImage. One that is not valid is left out and loading goes on.
        if (placed->GetImage()->IsValid())
            sheet->InsertSorted(placed.release(), CPlacedImg::BeforeByOuter);
        else
            Drop(std::move(placed));
    }
}

int SkipTrailer(CJobTagFile& file) {
    // The three strings and the identification are read only to move past them and to see that
    // they are there.
    CString text;
    for (int i = 0; i < 3; ++i)
        if (!file.LoadCString(text))
            return file.Error() ? 0 : file.Fail();
    return file.LoadFileIdentification(text, kDocumentKind) ? 1 : (file.Error() ? 0 : file.Fail());
}

}  // namespace

int CJobLayout::Save(CJobTagFile& file) const {
    // The number of sheets is stored in 16 bits, so more than 65535 cannot be saved.
    const int count = GetSheetCount();
    if (count > std::numeric_limits<uint16_t>::max())
        return file.Fail(TAGFILE_ERR_USAGE);
    // Two 32-bit sizes, a 64-bit resolution and four 16-bit numbers make the 24 bytes Load asks
    // for.
    const int handle = ChunkWriter()
                           .I32(m_sheetWidth).I32(m_sheetHeight).F64(m_resolution).U16(uint32_t(count))
                           .U16(uint32_t(m_current->IndexOf(m_lastPlaced))).U16(uint32_t(GetCurrentSheetIndex()))
                           .U16(0)
                           .Save(file, TAG_LAYOUT);
    if (!handle || !file.SaveCString(m_name) || (m_printRecord && !m_printRecord->Save(file)))
        return 0;
    file.Table().RemoveAll();
    int ok = 1;
    // Every group is written once and before all placed images, because a tile refers to it by the
    // handle noted here. A handle already in the table means an earlier tile has brought the group
    // along.
    for (const auto& sheet : m_sheets)
        for (CPlacedImg* p : *sheet)
            if (ok && p->GetTileGroup() && !file.Table().HandleOf(p->GetTileGroup())) {
                const int group = SaveTileGroup(file, *p->GetTileGroup());
                file.Table().Add(p->GetTileGroup(), group);
                ok = group != 0;
            }
    // Written even without any group, since Load reads groups until it meets this end.
    ok = ok && file.SaveListEnd();
    for (const auto& sheet : m_sheets) {
        ok = ok && file.Save(CTag(TAG_SHEET, 0), nullptr);
        for (CPlacedImg* p : *sheet)
            ok = ok && SavePlaced(file, *p, p->GetTileGroup() ? file.Table().HandleOf(p->GetTileGroup()) : 0);
        ok = ok && file.SaveListEnd();
    }
    ok = ok && file.SaveListEnd();
    // The groups belong to the tiles of this layout, so the entries are removed without deleting
    // anything, unlike in EmptyTable.
    file.Table().RemoveAll();
    return ok ? handle : 0;
}

int CJobLayout::Load(CJobTagFile& file) {
    const CTag tag = file.GetCurrentTag();
    if (tag.tag == TAG_LAYOUT_RES || tag.tag == TAG_LAYOUT_INDEX || tag.tag == TAG_LAYOUT_TRAILER)
        return LoadOlder(file, tag);
    if (tag.tag != TAG_LAYOUT)
        return file.Fail();
    ChunkReader data(file, 24);
    if (!data)
        return 0;
    // The values are read in the order Save wrote them; changing the order of these declarations
    // would swap them.
    const int32_t width = data.I32(), height = data.I32();
    const double resolution = data.F64();
    const int count = int(data.U16());
    data.U16();  // the last placed image is the current sheet's last
    const int current = int(data.U16());
    if (!file.LoadCString(m_name))
        return file.Error() ? 0 : file.Fail();
    if (IsPrintRecord(file.NextTag().tag)) {
        // The tag was only looked at to decide; the record reads it again itself.
        file.NoNextTag();
        auto record = std::make_unique<CJobPrintRec>();
        if (!record->Load(file))
            return file.Error() ? 0 : file.Fail();
        m_printRecord = std::move(record);
    } else {
        file.NoNextTag();
        m_printRecord.reset();
    }
    // Up to here a failure leaves the sheets and images as they were. From here on the old content
    // is gone, and a failure leaves what was read so far.
    EmptyTable(file);
    m_pending.clear();
    m_sheets.clear();
    m_current = nullptr;
    m_lastPlaced = nullptr;
    // Size and resolution have to be set before the loop, as AddSheet makes each sheet from them.
    m_sheetWidth = width;
    m_sheetHeight = height;
    m_resolution = resolution;
    int ok = LoadTileGroups(file);
    for (int i = 0; ok && i < count; ++i) {
        AddSheet();
        ok = file.NextTag().tag == TAG_SHEET ? LoadPlacedImages(file, m_current, false) : file.Fail();
    }
    ok = ok && file.LoadListEnd();
    // Runs after a failure too, so groups that no tile took up are freed either way.
    EmptyTable(file);
    // A layout keeps at least one sheet, whatever happened.
    if (m_sheets.empty())
        AddSheet();
    if (!ok)
        return 0;
    // The index comes from the file and is checked before use. A file with no sheets fails here as
    // well, since even index 0 is not below 0.
    if (current >= count)
        return file.Fail();
    m_current = m_sheets[size_t(current)].get();
    m_lastPlaced = m_current->PositionAt(-1);
    return tag.handle;
}

int CJobLayout::LoadOlder(CJobTagFile& file, const CTag& tag) {
    // The oldest form holds only the resolution, 8 bytes; the others add a 32-bit index of the
    // last placed image, 12 bytes.
    ChunkReader data(file, tag.tag == TAG_LAYOUT_RES ? 8 : 12);
    if (!data)
        return 0;
    const double resolution = data.F64();
    const int lastIndex = tag.tag == TAG_LAYOUT_RES ? -1 : data.I32();
    if (!file.LoadCString(m_name))
        return file.Error() ? 0 : file.Fail();
    if (IsPrintRecord(file.NextTag().tag)) {
        file.NoNextTag();
        auto record = std::make_unique<CJobPrintRec>();
        if (!record->Load(file))
            return file.Error() ? 0 : file.Fail();
        m_printRecord = std::move(record);
    } else {
        file.NoNextTag();
        m_printRecord.reset();
    }
    m_pending.clear();
    m_sheets.clear();
    m_resolution = resolution;
    // These forms hold a single sheet and its size is not taken from them, so it gets the width
    // and height the layout already has.
    AddSheet();
    m_lastPlaced = nullptr;
    int ok = 1;
    if (file.NextTag().tag == TAG_SHEET_OLD) {
        // The 8 bytes of the sheet chunk are read over without being used.
        ok = ChunkReader(file, 8) && LoadTileGroups(file) && LoadPlacedImages(file, m_current, true);
        EmptyTable(file);
    } else {
        file.NoNextTag();
    }
    if (ok && tag.tag == TAG_LAYOUT_TRAILER)
        ok = SkipTrailer(file);
    if (!ok)
        return 0;
    // The index can be turned into a position only now that the images are in the sheet.
    m_lastPlaced = m_current->PositionAt(lastIndex);
    return tag.handle;
}
