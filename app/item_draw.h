// Drawing one placed image of the job into a job view, and the small questions the view, its status
// panes and the tool windows ask about a placed image. Drawing functions take view (logical)
// coordinates through the view's scale mapper; each draws in device pixels of the DC it is given.
// Without a picture of the image the item shows a hatched placeholder whose hatch tells its rotation.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/ui/win_defs.h"

#include <vector>

class CBitmap;
class CDC;
class CImgTracker;
class CPlacedImg;
class CScrollView;
class CViewLayout;

// Flag word of DrawPlacedImg.
enum : int {
    DRAW_THUMBNAIL = 0x1,
    DRAW_SNAPSHOT = 0x2,
    DRAW_SUPPLEMENTS = 0x8,
    DRAW_SHEET_SEPARATORS = 0x100,
};
// Picture flags of DrawItemImage.
enum : int {
    PICTURE_IGNORE_ROTATION = 0x4,
    PICTURE_NONE = 0x1000,
    PICTURE_OUTLINE = 0x2000,
};
constexpr DWORD kPatternAndRop = 0xA000C9;     // destination AND pattern
constexpr DWORD kCaptionBandRop = 0xA0329;

void DrawPlacedImg(const CPlacedImg* item, CDC* dc, const CViewLayout& layout, int sheet, int flags, DWORD rop);
void DrawItemFrame(CDC* dc, const CRect& view);
// topLeft: left and top margins, bottomRight: right and bottom margins (view pixels).
void DrawSupplementFrames(CDC* dc, const CPlacedImg* item, const CRect& image, const CRect& outer, CSize topLeft,
                          CSize bottomRight);
void DrawItemImage(const CPlacedImg* item, CDC* dc, const CRect& view, int pictureFlags, CBitmap* bitmap, DWORD rop);
// What a tool window shows of its item (the tool window's flags): the image as it is placed, or, with
// the source-size flag, the whole source unturned, over which the crop window draws the crop.
void DrawToolItem(CPlacedImg* item, CDC* dc, const CRect& rect, int flags, DWORD rop);

// The hatch of the placeholder: its origin corner of the device rectangle and its style.
struct CHatch {
    CPoint origin;
    int style = 0;
};
CHatch PlaceholderHatch(const CRect& device, int rotation, int pictureFlags);

void InvalidateItem(const CPlacedImg* item, CScrollView* view, const CViewLayout& layout, int sheet);
void ScrollItemIntoView(const CPlacedImg* item, CScrollView* view, const CViewLayout& layout, int sheet);
void SetTrackerFromItem(const CPlacedImg* item, const CViewLayout& layout, int sheet, CImgTracker& tracker);

enum : int { ITEM_SIZE_SOURCE = 0x2, ITEM_SIZE_SOURCE_ORIENTATION = 0x4 };

// Top-left corner of the image rectangle, layout pixels.
CPoint GetItemPosition(const CPlacedImg* item);
// The output size, or with ITEM_SIZE_SOURCE the source size; ITEM_SIZE_SOURCE_ORIENTATION asks for
// the source's orientation (width and height swap at 90 and 270 degrees where that differs).
CSize GetItemSize(const CPlacedImg* item, int flags);
CString GetItemSourceName(const CPlacedImg* item);
// The image's name, with withNumber and a tile number n >= 0 followed by " [n + 1]".
void GetItemCaption(const CPlacedImg* item, CString& caption, BOOL withNumber);
CString GetItemFileName(const CPlacedImg* item);
void SetItemFileName(CPlacedImg* item, const CString& name);
// "RGB", "CMYK", "Lab", "SEP", or empty for the one-ink models.
void GetItemColorModelName(const CPlacedImg* item, CString& name);
bool IsItemTile(const CPlacedImg* item);
// The source names of the embedded images of a document image appended in order; FALSE for other
// images or none embedded.
BOOL GetItemSubImageNames(const CPlacedImg* item, std::vector<CString>& names);
