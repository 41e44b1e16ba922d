// CPreviewPage: the preview page of an image's information sheet: its size in pixels, its colour
// model and type, and its picture fitted by aspect into the picture area's top-left corner.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/ui/property_page.h"

class CDC;

// The picture the page shows: its raw size and its drawing stretched over a rectangle.
class IPreviewPicture {
public:
    virtual ~IPreviewPicture() = default;
    virtual CSize GetRawSize() const = 0;
    virtual void Draw(CDC* dc, const CRect& rect) const = 0;
};

class CPreviewPage : public CPropertyPage {
public:
    // picture may be null (no picture area); it is not owned.
    CPreviewPage(CSize pixels, const CString& description, const IPreviewPicture* picture);

    // Draws the picture into the picture area again, at its current size.
    void UpdatePicture();
    // The size the picture was last drawn at; (0, 0) when not drawn.
    CSize GetDrawnSize() const { return m_drawn; }

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy) override;

private:
    CSize m_pixels;
    CString m_description;
    const IPreviewPicture* m_picture;
    CSize m_drawn;
};
