// CPlacedImg: one image standing on a sheet: the image object, the rectangle it occupies with its
// margins (outer) and the rectangle of the image itself, the supplements that draw marks around it, and
// for a tile of a poster the shared CTileGroup. Margins are derived from the two rectangles. Lengths are
// pixels at the job's resolution.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"

#include <memory>

class CAbstImg;
class CImageRowWriter;
class CImgSuppl;
class CImgSupplList;
class CPlacedImgList;
class CPrintMarks;
class CTileGroup;

class CPlacedImg;
// Sort keys of CPlacedImgList::InsertSorted: true when item goes before element.
using PlacedImgKey = bool (*)(const CPlacedImg& item, const CPlacedImg& element);

class CPlacedImg {
public:
    // Empty, for the job file reader.
    CPlacedImg();
    // Owns image; both rectangles (0, 0, image size). generator: the supplement that made this image, or
    // null for a user's image.
    CPlacedImg(std::unique_ptr<CAbstImg> image, CImgSuppl* generator);
    // A copy with a cloned image and its own supplements, and the same generator; never a tile.
    CPlacedImg(const CPlacedImg& other);
    // A tile of group: the part tileRect (output pixels of the source image) of the group's source image,
    // with a copy of supplements when given. The group counts the tile.
    CPlacedImg(CTileGroup* group, const CRect& tileRect, int tileIndex, const CImgSupplList* supplements);
    // A tile still standing on a sheet leaves it first; the last tile of a poster deletes the group.
    ~CPlacedImg();
    CPlacedImg& operator=(const CPlacedImg&) = delete;

    void Offset(int32_t dx, int32_t dy);
    // Forward to the image, then Relayout.
    void SetSize(int cx, int cy, int keepAspect);
    void SetCrop(int enable, const CRect* r);
    void SetRotation(int degrees);
    // Margins to zero around the image's current size.
    void Relayout();
    // The image rectangle at the given margins from the outer top-left corner, which stays; the outer
    // rectangle around it.
    void SetMarginRect(const CRect& margins);
    // Margins (cx, cy, cx, cy), or four margins, each raised to the supplements' extent on its side.
    void SetMargins(CSize s);
    void SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Left, top, right and bottom margin.
    CRect GetMargins() const;
    // The supplements' extents on the four sides; zeros without supplements.
    CRect GetSupplementExtent() const;
    // The image with its supplement extents fits area; a height of 0 is unlimited.
    bool FitsInto(CSize area) const;
    bool IsGenerated() const { return m_generator != nullptr || m_registrationMark; }
    int IsInkControlEnabled() const;
    // The image's source name; a tile adds " [n]" with its number from 1.
    CString GetCaption() const;

    // New supplements from the job's print marks; with the marks disabled the old ones stay.
    // sideDistances: cut distances left, top, right and bottom, else the marks' cut distance all round.
    void CreateSupplements(const CPrintMarks& marks, const CRect* sideDistances);
    // Every supplement generates its images; 1 only when all succeeded (1 without supplements).
    int GenerateSupplements();
    void FreeSupplements();
    // Inserts every generated image into list, sorted by image rectangle.
    void AddSupplementImages(CPlacedImgList& list) const;
    // Supplements, margins, image and outer top-left corner scaled; a tile's group is scaled by the
    // layout, once per group.
    void Scale(double f);

    static bool BeforeByOuter(const CPlacedImg& item, const CPlacedImg& element);
    static bool BeforeByImage(const CPlacedImg& item, const CPlacedImg& element);
    static bool BeforeByImageLeft(const CPlacedImg& item, const CPlacedImg& element);

    const CRect& GetOuter() const { return m_outer; }
    const CRect& GetImageRect() const { return m_imageRect; }
    // For the job file reader.
    void SetRects(const CRect& outer, const CRect& imageRect) {
        m_outer = outer;
        m_imageRect = imageRect;
    }
    CAbstImg* GetImage() const { return m_image.get(); }
    void SetImage(std::unique_ptr<CAbstImg> image);
    CSize GetImageSize() const;
    CTileGroup* GetTileGroup() const { return m_tileGroup; }
    bool IsTile() const { return m_tileGroup != nullptr; }
    int GetTileIndex() const { return m_tileIndex; }
    // For the job file reader: this image becomes tile index of group, which counts it.
    void SetTile(CTileGroup* group, int index);
    CImgSupplList* GetSupplements() const { return m_supplements.get(); }
    // Takes the list and makes this image the owner of its supplements.
    void SetSupplements(std::unique_ptr<CImgSupplList> supplements);
    CImgSuppl* GetGenerator() const { return m_generator; }
    // A cutter's registration mark counts as generated although no supplement made it.
    void SetRegistrationMark() { m_registrationMark = true; }
    bool IsRegistrationMark() const { return m_registrationMark; }
    CImageRowWriter* GetWriter() const { return m_writer; }
    void SetWriter(CImageRowWriter* writer) { m_writer = writer; }

private:
    CRect m_outer;
    std::unique_ptr<CAbstImg> m_image;
    CRect m_imageRect;
    CImageRowWriter* m_writer = nullptr;  // set by the print run, not owned
    CTileGroup* m_tileGroup = nullptr;
    std::unique_ptr<CImgSupplList> m_supplements;
    CImgSuppl* m_generator = nullptr;  // not owned
    int m_tileIndex = -1;
    bool m_registrationMark = false;
};
