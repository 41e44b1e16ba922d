/*
 * Writes a supplement list to a job file and rebuilds it from there. The list chunk is followed by
 * a point, then by the supplements and an end tag; each supplement is a tag of its own, the base
 * chunk and a settings chunk, and a note adds its caption string. Reading depends on exactly this
 * order, because each loader takes the next tag and expects a certain kind. A failure at any step
 * ends the whole operation with 0 or null.
 */
#include "engine/img_suppl_file.h"

#include "engine/img_suppl.h"
#include "engine/img_suppl_cut.h"
#include "engine/img_suppl_ink_control.h"
#include "engine/img_suppl_note.h"
#include "engine/job_tag_file.h"

namespace {

// Lengths are stored in 16 bits; the cut distances may be negative (a white border) and are read back
// with their sign.
int32_t Signed16(uint32_t v) { return int32_t(int16_t(uint16_t(v))); }

// Five 32-bit values make the 20 bytes that LoadBase asks for, so the two must change together.
int SaveBase(CJobTagFile& file, const CImgSuppl& s) {
    const CRect m = s.GetMargins();
    return ChunkWriter().I32(s.IsEnabled()).I32(m.left).I32(m.top).I32(m.right).I32(m.bottom).Save(file,
                                                                                                   TAG_SUPPLBASE);
}

// The outputs are written only once the chunk has been opened, and the caller's values stay as
// they were on failure.
int LoadBase(CJobTagFile& file, int* enabled, CRect* margins) {
    const uint32_t tag = file.NextTag().tag;
    if (tag == TAG_SUPPLBASE) {
        ChunkReader data(file, 20);
        if (!data)
            return 0;
        *enabled = data.I32();
        margins->left = data.I32();
        margins->top = data.I32();
        margins->right = data.I32();
        margins->bottom = data.I32();
        return 1;
    }
    // The older form has 6 bytes with one margin per direction: the values 1, 30, 40 mean enabled,
    // left and right 30, top and bottom 40.
    if (tag == TAG_SUPPLBASE_OLD) {
        ChunkReader data(file, 6);
        if (!data)
            return 0;
        *enabled = int(data.U16());
        margins->left = margins->right = int32_t(data.U16());
        margins->top = margins->bottom = int32_t(data.U16());
        return 1;
    }
    return file.Fail();
}

// The chain stops at the first failed write. The result is the handle of the supplement's own tag,
// not that of the last chunk.
int SaveNote(CJobTagFile& file, const CImgSupplNote& s) {
    const int handle = file.Save(CTag(TAG_SUPPLNOTE, 0), nullptr);
    return handle && SaveBase(file, s) &&
                   ChunkWriter().U16(uint32_t(s.GetHeadingHeight())).U16(uint32_t(s.GetDistance()))
                       .Save(file, TAG_NOTETEXT) &&
                   file.SaveCString(s.GetCaption())
               ? handle
               : 0;
}

// The field order is the parameter order of the constructor, which LoadCut relies on. A cut
// distance of -15 is stored as 65521 and becomes -15 again through Signed16.
int SaveCut(CJobTagFile& file, const CImgSupplCut& s) {
    const int handle = file.Save(CTag(TAG_SUPPLCUT, 0), nullptr);
    return handle && SaveBase(file, s) &&
                   ChunkWriter()
                       .U16(uint32_t(s.GetThickness())).U16(uint32_t(s.GetLength())).U16(uint32_t(s.GetDistance()))
                       .U16(uint32_t(s.GetCutLeft())).U16(uint32_t(s.GetCutTop())).U16(uint32_t(s.GetCutRight()))
                       .U16(uint32_t(s.GetCutBottom())).U16(uint32_t(s.GetInward()))
                       .Save(file, TAG_CUTSETTINGS)
               ? handle
               : 0;
}

int SaveInkControl(CJobTagFile& file, const CImgSupplInkControl& s) {
    const int handle = file.Save(CTag(TAG_SUPPLINKCONTROL, 0), nullptr);
    return handle && SaveBase(file, s) &&
                   ChunkWriter()
                       .U16(uint32_t(s.GetPatchWidth())).U16(uint32_t(s.GetPatchLength()))
                       .U16(uint32_t(s.GetDistance())).U16(uint32_t(s.GetPatchDistance()))
                       .U16(uint32_t(s.GetOffset()))
                       .Save(file, TAG_STRIPSETTINGS)
               ? handle
               : 0;
}

std::unique_ptr<CImgSuppl> LoadNote(CJobTagFile& file, CPlacedImg* owner) {
    int enabled = 1;
    CRect margins;
    if (!LoadBase(file, &enabled, &margins))
        return nullptr;
    if (file.NextTag().tag != TAG_NOTETEXT)
        return file.Fail(), nullptr;
    ChunkReader data(file, 4);
    if (!data)
        return nullptr;
    // The height is stored before the distance, and the declarators are evaluated from left to
    // right.
    const int32_t height = int32_t(data.U16()), distance = int32_t(data.U16());
    CString caption;
    if (!file.LoadCString(caption))
        return file.Fail(), nullptr;
    auto note = std::make_unique<CImgSupplNote>(owner, caption, height, distance);
    note->SetEnabled(enabled);
    // The constructor has just derived margins from the height and distance; the stored ones
    // replace them and so must be set last.
    note->SetMargins(margins);
    return note;
}

std::unique_ptr<CImgSuppl> LoadCut(CJobTagFile& file, CPlacedImg* owner) {
    int enabled = 1;
    CRect margins;
    if (!LoadBase(file, &enabled, &margins))
        return nullptr;
    const uint32_t tag = file.NextTag().tag;
    // The tag tells how many 16-bit fields follow; 0 stands for an unknown tag.
    const int fields = tag == TAG_CUTSETTINGS ? 8 : tag == TAG_CUTSETTINGS_7 ? 7 : tag == TAG_CUTSETTINGS_3 ? 3 : 0;
    if (!fields)
        return file.Fail(), nullptr;
    ChunkReader data(file, uint32_t(2 * fields));
    if (!data)
        return nullptr;
    // Fields that a shorter form lacks stay 0: with 7 fields the marks are not inward, and with 3
    // the cut distances are 0 as well.
    int32_t v[8] = {};
    for (int i = 0; i < fields; ++i)
        v[i] = i >= 3 && i < 7 ? Signed16(data.U16()) : int32_t(data.U16());
    auto cut = std::make_unique<CImgSupplCut>(owner, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    cut->SetEnabled(enabled);
    // As with the note, the stored margins take precedence over those the constructor worked out.
    cut->SetMargins(margins);
    return cut;
}

std::unique_ptr<CImgSuppl> LoadInkControl(CJobTagFile& file, CPlacedImg* owner) {
    int enabled = 1;
    CRect margins;
    if (!LoadBase(file, &enabled, &margins))
        return nullptr;
    if (file.NextTag().tag != TAG_STRIPSETTINGS)
        return file.Fail(), nullptr;
    // Ten bytes hold the five fields in the order SaveInkControl writes them, which is also the
    // constructor's order.
    ChunkReader data(file, 10);
    if (!data)
        return nullptr;
    int32_t v[5];
    for (int32_t& x : v)
        x = int32_t(data.U16());
    auto strip = std::make_unique<CImgSupplInkControl>(owner, v[0], v[1], v[2], v[3], v[4]);
    strip->SetEnabled(enabled);
    strip->SetMargins(margins);
    return strip;
}

}  // namespace

// The point written after the list tag carries no information, but the loader reads it and would
// lose its place without it. The extents are not stored, since loading builds them again.
int SaveSupplementList(CJobTagFile& file, const CImgSupplList& list) {
    const int handle = file.Save(CTag(TAG_SUPPLLIST, 0), nullptr);
    if (!handle || !file.SavePoint(CPoint(0, 0)))
        return 0;
    // A supplement of another class makes the save fail instead of being left out silently. A new
    // class needs a branch here and one in LoadSupplementList.
    for (const auto& s : list) {
        int ok = 0;
        if (auto* note = dynamic_cast<const CImgSupplNote*>(s.get()))
            ok = SaveNote(file, *note);
        else if (auto* cut = dynamic_cast<const CImgSupplCut*>(s.get()))
            ok = SaveCut(file, *cut);
        else if (auto* strip = dynamic_cast<const CImgSupplInkControl*>(s.get()))
            ok = SaveInkControl(file, *strip);
        else
            ok = file.Fail(TAGFILE_ERR_USAGE);
        if (!ok)
            return 0;
    }
    return file.SaveListEnd() ? handle : 0;
}

std::unique_ptr<CImgSupplList> LoadSupplementList(CJobTagFile& file, CPlacedImg* owner) {
    if (file.GetCurrentTag().tag != TAG_SUPPLLIST)
        return file.Fail(), nullptr;
    CPoint ignored;
    if (!file.LoadPoint(&ignored))
        return nullptr;
    auto list = std::make_unique<CImgSupplList>();
    list->ResetExtents();
    // The loop is left with the list at the end tag, or with null on an unknown tag or a failed
    // supplement; in the latter cases the supplements read so far are deleted with the list.
    for (;;) {
        const uint32_t tag = file.NextTag().tag;
        std::unique_ptr<CImgSuppl> s;
        if (tag == TAG_SUPPLNOTE)
            s = LoadNote(file, owner);
        else if (tag == TAG_SUPPLCUT)
            s = LoadCut(file, owner);
        else if (tag == TAG_SUPPLINKCONTROL)
            s = LoadInkControl(file, owner);
        else if (tag == TAG_LISTEND)
            return list;
        else
            return file.Fail(), nullptr;
        if (!s)
            return nullptr;
        // Add raises the extents from the supplement's margins, so the loaders must have set the
        // stored margins by now.
        list->Add(std::move(s));
    }
}
