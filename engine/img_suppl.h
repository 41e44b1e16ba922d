// Image supplements: what the program prints around a placed image besides the image itself. A
// supplement declares the margins it needs around its owner's image and, while a sheet is printed or
// measured, generates placed images of its own (captions, crop marks, ink patches), which it owns until
// FreeGenerated. CImgSupplList holds a placed image's supplements and the largest margin they need on
// each side.
#pragma once

#include "engine/placed_img_list.h"
#include "platform/base/geometry.h"
#include "platform/base/runtime_class.h"

#include <memory>
#include <vector>

class CPlacedImg;

class CImgSuppl : public CObject {
    DECLARE_DYNAMIC(CImgSuppl)

public:
    ~CImgSuppl() override;
    CImgSuppl& operator=(const CImgSuppl&) = delete;

    // The base part, called first by every subclass: a new empty generated list and the enabled flag
    // (a disabled supplement generates nothing and succeeds).
    virtual int Generate();
    // Deletes the generated images and their list.
    virtual void FreeGenerated();
    virtual std::unique_ptr<CImgSuppl> Clone(CPlacedImg* newOwner) const = 0;
    // The base part: the margins truncated.
    virtual void Scale(double f);

    void AddGenerated(std::unique_ptr<CPlacedImg> placed);
    // The images of the current print; null outside printing.
    const CPlacedImgList* GetGenerated() const { return m_generated.get(); }

    CPlacedImg* GetOwner() const { return m_owner; }
    void SetOwner(CPlacedImg* owner) { m_owner = owner; }
    // Left, top, right and bottom margin.
    CRect GetMargins() const { return {m_marginLeft, m_marginTop, m_marginRight, m_marginBottom}; }
    void SetMargins(const CRect& m);
    int IsEnabled() const { return m_enabled; }
    void SetEnabled(int enabled) { m_enabled = enabled; }

protected:
    explicit CImgSuppl(CPlacedImg* owner) : m_owner(owner) {}
    // The margins of other for a new owner; enabled.
    CImgSuppl(const CImgSuppl& other, CPlacedImg* owner);

    // Places generated with its top-left corner at (x, y) and keeps it, or deletes it when the corner lies
    // above or left of the sheet.
    void AddAt(std::unique_ptr<CPlacedImg> generated, int32_t x, int32_t y);

    CPlacedImg* m_owner;
    std::unique_ptr<CPlacedImgList> m_generated;  // owns its elements
    int32_t m_marginLeft = 0, m_marginTop = 0, m_marginRight = 0, m_marginBottom = 0;
    int32_t m_enabled = 1;
};

class CImgSupplList : public CObject {
    DECLARE_DYNAMIC(CImgSupplList)

public:
    CImgSupplList() = default;
    ~CImgSupplList() override = default;
    CImgSupplList(const CImgSupplList&) = delete;
    CImgSupplList& operator=(const CImgSupplList&) = delete;

    // Appends and raises each extent to the supplement's margin on that side.
    void Add(std::unique_ptr<CImgSuppl> supplement);
    // Clones of other's supplements for owner, then other's extents.
    void CopyFrom(CPlacedImg* owner, const CImgSupplList& other);
    void SetOwner(CPlacedImg* owner);
    // Extents from 0 up over all supplements.
    void RecalcExtents();
    void ResetExtents() { m_left = m_top = m_right = m_bottom = 0; }
    void Scale(double f);

    // Left, top, right and bottom extent.
    CRect GetExtents() const { return {m_left, m_top, m_right, m_bottom}; }
    int GetCount() const { return int(m_items.size()); }
    CImgSuppl* GetAt(int i) const { return m_items.at(size_t(i)).get(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<std::unique_ptr<CImgSuppl>> m_items;
    int32_t m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
};
