// COpiSubImage: one OPI image of a PostScript image, loaded as a bitmap image and laid into the owner's
// rows at the place its placement gives, cropped to the part the owner's crop shows.
#pragma once

#include "engine/layout_rect.h"
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <memory>

class CAttrBitim;
class CChannelProfile;
class CCombiBitim;
class COpiPlacement;
class CProfileBase;

class COpiSubImage {
public:
    COpiSubImage(COpiPlacement* placement, CCombiBitim* owner);
    ~COpiSubImage();
    COpiSubImage(const COpiSubImage&) = delete;
    COpiSubImage& operator=(const COpiSubImage&) = delete;

    // Asks the image events, finds the importer and loads the image: 0, or the owner's error code
    // (12, 13 or the image's own).
    int Load();
    // After every change of the owner's scale, crop or rotation.
    void Layout();
    // Begins the image's rendering and works out where its rows go in the owner's rows: n bytes per
    // owner pixel. Non-zero on success.
    int BeginRender(const CProfileBase* target, int flag, int n);
    void EndRender();
    // Copies the image's row for owner device row d into the owner's row; false when the image fails.
    bool CopyRow(int d, BYTE* row, int n);

    // The name the document gives, made a path of this system: "\" as "/", relative to the document's
    // folder, "." and ".." resolved.
    static CString NormaliseFileName(const CString& name, const CString& documentPath);

    COpiPlacement* GetPlacement() const { return m_placement; }
    CAttrBitim* GetImage() const { return m_image.get(); }
    const CString& GetFileName() const { return m_fileName; }
    const CLayoutRect& GetDestRect() const { return m_destRect; }
    int GetDestOffset() const { return m_destOffset; }
    int GetCopyBytes() const { return m_copyBytes; }
    int GetFirstRow() const { return m_firstRow; }

private:
    COpiPlacement* m_placement;
    CLayoutRect m_destRect;
    std::unique_ptr<CAttrBitim> m_image;
    // The document's colour space, when the image renders into it.
    std::unique_ptr<CChannelProfile> m_target;
    CCombiBitim* m_owner;
    CString m_fileName;
    int m_destOffset = 0;
    int m_copyBytes = 0;
    int m_firstRow = 0;
};
