/*
 * Draws placed images into a view and answers questions about them for the commands and tool
 * windows. Rectangles pass from layout to view coordinates through CViewLayout, then to device
 * pixels through ToDevice, and the drawing itself runs inside a CDeviceScope, where logical units
 * are pixels. DrawPlacedImg leads the work: frame, then picture or placeholder, then the
 * supplement marks. Invalidating and scrolling measure through a client DC prepared by the view.
 * The functions taking an item accept null, and the queries then give an empty or false result.
 */
#include "app/item_draw.h"

#include "app/img_tracker.h"
#include "app/pattern_rect.h"
#include "app/snapshot.h"
#include "app/sub_images.h"
#include "app/view_scaler.h"
#include "dialogs/tool_wnd.h"
#include "engine/abst_img.h"
#include "engine/placed_img.h"
#include "platform/ui/dc.h"
#include "platform/ui/gdi_objects.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/sys_colors.h"
#include "resources/qvui7/job_view_ids.h"

#include <algorithm>

namespace {

// Device pixels are the DC's logical ones while it lives.
class CDeviceScope {
public:
    // Convert rectangles with ToDevice before opening this scope: once the mapping is reset, the
    // view's scale and scroll offset no longer take part in LPtoDP. The saved level lets the
    // destructor bring the old mapping back on every way out.
    explicit CDeviceScope(CDC& dc) : m_dc(dc), m_level(dc.SaveDC()) {
        dc.SetMapMode(MM_TEXT);
        dc.SetViewportOrg(0, 0);
        dc.SetWindowOrg(0, 0);
    }
    ~CDeviceScope() { m_dc.RestoreDC(m_level); }
    CDeviceScope(const CDeviceScope&) = delete;
    CDeviceScope& operator=(const CDeviceScope&) = delete;

private:
    CDC& m_dc;
    int m_level;
};

CRect ToDevice(const CDC& dc, CRect r) {
    dc.LPtoDP(&r);
    return r;
}

// A pattern brush of a bundle bitmap; a black one when the bundle lacks it.
class CPatternBrush {
public:
    explicit CPatternBrush(unsigned id) {
        if (m_bitmap.LoadBitmap(id)) m_brush.CreatePatternBrush(&m_bitmap);
        else m_brush.CreateSolidBrush(RGB(0, 0, 0));
    }
    CBrush* Get() { return &m_brush; }

private:
    CBitmap m_bitmap;
    CBrush m_brush;
};

void FillPattern(CDC& dc, const CRect& r, unsigned bitmap, DWORD rop) {
    CPatternBrush brush(bitmap);
    const CPoint org = dc.GetBrushOrg();
    // Moves the pattern's start to the rectangle's corner, on top of the origin already in force.
    // It is done before the brush is selected, because GDI gives a brush its origin at selection.
    dc.SetBrushOrg(r.left + org.x, r.top + org.y);
    CBrush* old = dc.SelectObject(brush.Get());
    dc.PatBlt(r.left, r.top, r.Width(), r.Height(), rop);
    dc.SelectObject(old);
    dc.SetBrushOrg(org);
}

void Line(CDC& dc, int x0, int y0, int x1, int y1) {
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
}

}  // namespace

void DrawPlacedImg(const CPlacedImg* item, CDC* dc, const CViewLayout& layout, int sheet, int flags, DWORD rop) {
    if (!item || !dc) return;
    const CRect outer = layout.LayoutToViewRect(sheet, item->GetOuter());
    const CRect image = layout.LayoutToViewRect(sheet, item->GetImageRect());
    CRect clip;
    dc->GetClipBox(&clip);
    // Only the vertical band is tested; the DC clips the rest.
    if (outer.bottom <= clip.top || outer.top >= clip.bottom) return;

    DrawItemFrame(dc, outer);
    // The thumbnail flag is tested first and wins when both flags are set.
    const int picture = (flags & DRAW_THUMBNAIL) ? 0x2001 : (flags & DRAW_SNAPSHOT) ? 0x2000 : 0x3000;
    DrawItemImage(item, dc, image, picture, nullptr, rop);

    if (!(flags & DRAW_SUPPLEMENTS)) return;
    const CRect extent = item->GetSupplementExtent();
    // An extent without a positive side leaves no margin to mark.
    if (extent.left <= 0 && extent.top <= 0 && extent.right <= 0 && extent.bottom <= 0) return;
    // The margins are converted as sizes, not points, so the sheet's position does not get into
    // them.
    const CSize topLeft = layout.LayoutToViewSize(CSize(extent.left, extent.top));
    const CSize bottomRight = layout.LayoutToViewSize(CSize(extent.right, extent.bottom));
    DrawSupplementFrames(dc, item, image, outer, topLeft, bottomRight);
}

void DrawItemFrame(CDC* dc, const CRect& view) {
    const CRect r = ToDevice(*dc, view);
    CDeviceScope scope(*dc);
    CPatternBrush brush(IDB_FRAME_PATTERN);
    // The pattern sticks to the rectangle while the view scrolls.
    const CPoint org = dc->GetBrushOrg();
    dc->SetBrushOrg(r.left + org.x, r.top + org.y);
    DrawPatternRect(dc, r, brush.Get(), kPatternAndRop);
}

// Extends the image's edges into the margins as pairs of lines, then fills the bands. The two
// margin sizes are used as pixel counts without conversion, while both rectangles are converted
// here.
void DrawSupplementFrames(CDC* dc, const CPlacedImg* item, const CRect& image, const CRect& outer, CSize topLeft,
                          CSize bottomRight) {
    const CRect I = ToDevice(*dc, image);
    const CRect O = ToDevice(*dc, outer);
    const int mL = topLeft.cx, mT = topLeft.cy, mR = bottomRight.cx, mB = bottomRight.cy;
    CDeviceScope scope(*dc);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&pen);

    // The line ends at the margin or at the outer rectangle, whichever is nearer. With I.left 100,
    // a margin of 30 and O.left 80, xl is 80 and the lines run from 96 to 80; when xl is 96 or
    // more there is no room and nothing is drawn.
    const int xl = std::max(I.left - mL, O.left);
    if (xl < I.left - 4) {
        Line(*dc, I.left - 4, I.top, xl, I.top);
        Line(*dc, I.left - 4, I.bottom - 1, xl, I.bottom - 1);
    }
    // Right and bottom are exclusive, so the last image pixel is I.right - 1 and I.right + 3 lies
    // 4 pixels beyond it, matching I.left - 4 on the other side.
    const int xr = std::min(I.right + mR - 1, O.right - 1);
    if (xr > I.right + 3) {
        Line(*dc, I.right + 3, I.top, xr, I.top);
        Line(*dc, I.right + 3, I.bottom - 1, xr, I.bottom - 1);
    }
    const int yt = std::max(I.top - mT, O.top);
    if (yt < I.top - 4) {
        Line(*dc, I.left, I.top - 4, I.left, yt);
        Line(*dc, I.right - 1, I.top - 4, I.right - 1, yt);
    }
    const int yb = std::min(I.bottom + mB - 1, O.bottom - 1);
    if (yb > I.bottom + 3) {
        Line(*dc, I.left, I.bottom + 3, I.left, yb);
        Line(*dc, I.right - 1, I.bottom + 3, I.right - 1, yb);
    }
    // The pen is destroyed before the scope restores the DC, so it has to be selected out by hand
    // first.
    dc->SelectObject(oldPen);

    // The caption band in the top margin.
    const int bx = I.left + mT / 2;
    // The band ends 4 pixels above the image if the margin has room. With mT 40, I.top 100 and
    // O.top 50 it covers 76 to 96; with O.top 90 it is pushed down to 91 and cut to 9 pixels,
    // ending at the image.
    const int by = std::max(I.top - 4 - mT / 2, O.top + 1);
    // At most four margins wide, and less on a narrow image: with mT 40, a width of 400 gives 160
    // and a width of 100 gives 20. At 80 or less nothing is left, and the test below skips the
    // band.
    const int bw = std::min(4 * mT, I.right - 2 * mT - I.left);
    const int bh = std::min(I.top - O.top - 1, mT / 2);
    if (bw >= 1 && bh >= 1) FillPattern(*dc, CRect(bx, by, bx + bw, by + bh), IDB_CAPTION_PATTERN, kCaptionBandRop);

    // The ink-control band fills the left margin up to 4 pixels before the image, and nothing when
    // the margin ends there already.
    if (item && item->IsInkControlEnabled() && mL >= 1 && xl < I.left - 4)
        FillPattern(*dc, CRect(xl, I.top, I.left - 4, I.bottom), IDB_CAPTION_PATTERN, kCaptionBandRop);
}

// The origin goes clockwise round the corners with the rotation, and each quarter turn has its own
// hatch style, so a placeholder still shows how the picture is turned. Any other angle is treated
// as 0.
CHatch PlaceholderHatch(const CRect& r, int rotation, int pictureFlags) {
    CHatch hatch{r.TopLeft(), HS_BDIAGONAL};
    if (pictureFlags & PICTURE_IGNORE_ROTATION) return hatch;
    switch (rotation) {
    case 90: return {CPoint(r.right, r.top), HS_FDIAGONAL};
    case 180: return {r.BottomRight(), HS_HORIZONTAL};
    case 270: return {CPoint(r.left, r.bottom), HS_VERTICAL};
    default: return hatch;
    }
}

// Tries a snapshot first and falls back to a hatched placeholder when PICTURE_NONE is set, there
// is no image, or the snapshot is empty. The rop applies to the snapshot only; the placeholder has
// its own.
void DrawItemImage(const CPlacedImg* item, CDC* dc, const CRect& view, int pictureFlags, CBitmap* bitmap, DWORD rop) {
    CRect r = ToDevice(*dc, view);
    if (!(pictureFlags & PICTURE_NONE) && item && item->GetImage()) {
        const CSnapshot snapshot(item->GetImage(), bitmap, pictureFlags);
        if (!snapshot.IsEmpty()) {
            // Opened before the clip box is read, so that the clip comes in the same device pixels
            // as r.
            CDeviceScope scope(*dc);
            CRect clip;
            dc->GetClipBox(&clip);
            snapshot.Draw(dc, r, clip, rop);
            return;
        }
    }
    const int rotation = item && item->GetImage() ? item->GetImage()->GetRotation() : 0;
    const CHatch hatch = PlaceholderHatch(r, rotation, pictureFlags);
    CDeviceScope scope(*dc);
    CBrush brush(hatch.style, GetSysColor(COLOR_BTNFACE));
    const CPoint org = dc->GetBrushOrg();
    dc->SetBrushOrg(hatch.origin.x + org.x, hatch.origin.y + org.y);
    CBrush* oldBrush = dc->SelectObject(&brush);
    CGdiObject* oldPen = dc->SelectStockObject((pictureFlags & PICTURE_OUTLINE) ? BLACK_PEN : NULL_PEN);
    // The outline runs along the last pixels inside the rectangle. Without it the hatch is made
    // one pixel larger to the right and below, so 10 to 50 is filled 41 pixels wide.
    if (pictureFlags & PICTURE_OUTLINE) {
        const CPoint corners[5] = {r.TopLeft(), CPoint(r.right - 1, r.top), CPoint(r.right - 1, r.bottom - 1),
                                   CPoint(r.left, r.bottom - 1), r.TopLeft()};
        dc->Polyline(corners, 5);
    } else {
        r.right += 1;
        r.bottom += 1;
    }
    dc->PatBlt(r.left, r.top, r.Width(), r.Height(), kPatternAndRop);
    dc->SelectObject(oldBrush);
    // The previous object comes back as a general GDI object and is selected again only if it is a
    // pen; otherwise the scope's restore puts it back.
    if (CPen* pen = dynamic_cast<CPen*>(oldPen)) dc->SelectObject(pen);
    dc->SetBrushOrg(org);
}

void DrawToolItem(CPlacedImg* item, CDC* dc, const CRect& rect, int flags, DWORD rop) {
    const CAbstImg* image = item ? item->GetImage() : nullptr;
    if (!image) return;
    if (!(flags & CToolWnd::FLAG_SOURCE_SIZE)) {
        DrawItemImage(item, dc, rect, 0, nullptr, rop);
        return;
    }
    // Crop and rotation are reset on a copy, so the placed image keeps its own. Unlike the branch
    // above, this one draws no placeholder: a failed copy or an empty snapshot leaves the area
    // untouched.
    std::unique_ptr<CAbstImg> source = image->Clone();
    if (!source) return;
    source->SetCrop(0, nullptr);
    source->SetRotation(0);
    const CSnapshot snapshot(source.get(), nullptr, 0);
    if (snapshot.IsEmpty()) return;
    const CRect device = ToDevice(*dc, rect);
    CDeviceScope scope(*dc);
    CRect clip;
    dc->GetClipBox(&clip);
    snapshot.Draw(dc, device, clip, rop);
}

namespace {

// OnPrepareDC gives this DC the mapping and scroll offset used for painting; without it the
// rectangle would ignore the scroll position.
CRect DeviceRectOf(CScrollView* view, const CRect& logical) {
    CClientDC dc(view);
    view->OnPrepareDC(&dc);
    return ToDevice(dc, logical);
}

}  // namespace

// Covers the outer rectangle, so the frame and margins are repainted along with the picture.
void InvalidateItem(const CPlacedImg* item, CScrollView* view, const CViewLayout& layout, int sheet) {
    if (!item || !view || !view->IsWindow()) return;
    const CRect r = DeviceRectOf(view, layout.LayoutToViewRect(sheet, item->GetOuter()));
    view->InvalidateRect(&r, TRUE);
}

void ScrollItemIntoView(const CPlacedImg* item, CScrollView* view, const CViewLayout& layout, int sheet) {
    if (!item || !view || !view->IsWindow()) return;
    const CRect r = DeviceRectOf(view, layout.LayoutToViewRect(sheet, item->GetOuter()));
    CRect client;
    view->GetClientRect(&client);
    CRect meet;
    // An item that is visible even in part is left where it is.
    if (meet.IntersectRect(r, client)) return;
    // The offset brings the item's top left corner to that of the client area: an item at (900,
    // 1200) in a client area starting at (0, 0) scrolls by just that much.
    view->OnScrollBy(CSize(r.left - client.left, r.top - client.top), TRUE);
}

void SetTrackerFromItem(const CPlacedImg* item, const CViewLayout& layout, int sheet, CImgTracker& tracker) {
    if (!item) {
        tracker.SetRectEmpty();
        return;
    }
    // The ratio is height over width, so a cropped 400 x 300 gives 0.75; without an image the size
    // stays 0.
    CSize cropped;
    if (item->GetImage()) item->GetImage()->GetCroppedSize(&cropped);
    // A cropped width of 0 keeps no ratio.
    const double ratio = cropped.cx > 0 ? double(cropped.cy) / cropped.cx : 0.0;
    tracker.SetRects(layout.LayoutToViewRect(sheet, item->GetImageRect()),
                     layout.LayoutToViewRect(sheet, item->GetOuter()), ratio);
}

CPoint GetItemPosition(const CPlacedImg* item) { return item ? item->GetImageRect().TopLeft() : CPoint(); }

CSize GetItemSize(const CPlacedImg* item, int flags) {
    CSize size;
    const CAbstImg* image = item ? item->GetImage() : nullptr;
    if (!image) return size;
    const bool source = (flags & ITEM_SIZE_SOURCE) != 0;
    if (source) image->GetSourceSize(&size);
    else image->GetSize(&size);
    const bool quarter = image->GetRotation() == 90 || image->GetRotation() == 270;
    // The source size is swapped unless the source orientation is asked for, the placed size only
    // when it is. At 90 degrees a 400 x 300 source therefore gives 300 x 400 with ITEM_SIZE_SOURCE
    // alone and 400 x 300 with both flags; 0 and 180 need no swap.
    const bool swap = source ? !(flags & ITEM_SIZE_SOURCE_ORIENTATION) : (flags & ITEM_SIZE_SOURCE_ORIENTATION) != 0;
    if (quarter && swap) std::swap(size.cx, size.cy);
    return size;
}

CString GetItemSourceName(const CPlacedImg* item) {
    return item && item->GetImage() ? item->GetImage()->GetSourceName() : CString();
}

void GetItemCaption(const CPlacedImg* item, CString& caption, BOOL withNumber) {
    caption = item && item->GetImage() ? item->GetImage()->GetName() : CString();
    // The tile index counts from 0 and is shown from 1, so index 0 adds " [1]"; a negative index
    // adds nothing.
    if (withNumber && item && item->GetTileIndex() >= 0) caption += FormatString(" [%d]", item->GetTileIndex() + 1);
}

CString GetItemFileName(const CPlacedImg* item) {
    return item && item->GetImage() ? item->GetImage()->GetFileName() : CString();
}

void SetItemFileName(CPlacedImg* item, const CString& name) {
    if (item && item->GetImage()) item->GetImage()->SetFileName(name);
}

void GetItemColorModelName(const CPlacedImg* item, CString& name) {
    // Emptied first, so a missing image or a model not listed below does not leave the caller's
    // old text.
    name.Empty();
    if (!item || !item->GetImage()) return;
    switch (item->GetImage()->GetColorModel()) {
    case 0: name = "RGB"; break;
    case 1: name = "CMYK"; break;
    case 6: name = "Lab"; break;
    case 7: name = "SEP"; break;
    default: break;
    }
}

bool IsItemTile(const CPlacedImg* item) { return item && item->IsTile(); }

BOOL GetItemSubImageNames(const CPlacedImg* item, std::vector<CString>& names) {
    if (!item || !item->GetImage()) return FALSE;
    const std::vector<CAbstImg*> parts = GetSubImages(*item->GetImage());
    // Names are appended to what the caller's list already holds; FALSE means that nothing was
    // added.
    for (CAbstImg* part : parts) names.push_back(part->GetSourceName());
    return parts.empty() ? FALSE : TRUE;
}
