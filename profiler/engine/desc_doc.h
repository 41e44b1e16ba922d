// CDescDoc: the document base of the profiler: a header (version, profile name, description, six
// colour table sizes, black percentage) and one data object, saved as an archive file (atomically)
// and opened again. CSlotDoc keeps an array of slot objects as its data. docs/formats/profiler-docs.md
// has the layout.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/runtime_class.h"
#include "platform/base/win_types.h"

class CArchive;

class CDescDoc : public CObject {
    DECLARE_SERIAL(CDescDoc)

public:
    static constexpr DWORD kVersion = 2;

    CDescDoc();
    ~CDescDoc() override;

    virtual BOOL OnNewDocument();
    virtual void DeleteContents();
    virtual CString Extension() const { return ""; }
    virtual BOOL HasData() const { return FALSE; }
    void Serialize(CArchive& ar) override;
    virtual void SerializeHeader(CArchive& ar);

    // The file, written under a temporary name and renamed; false when it could not be written.
    bool OnSaveDocument(const char* path);
    // False, and the document emptied, for a file that is not a whole, sound document of this kind.
    bool OnOpenDocument(const char* path);

    void SetClutSizes(unsigned fromCmyk, unsigned toCmyk, unsigned preview, unsigned gamut, unsigned scanner,
                      unsigned monitor);
    void GetClutSizes(unsigned* fromCmyk, unsigned* toCmyk, unsigned* preview, unsigned* gamut, unsigned* scanner,
                      unsigned* monitor) const;
    WORD GetBlackPercent() const { return m_blackPercent; }
    void SetBlackPercent(WORD value) { m_blackPercent = value; }
    const CString& GetProfileName() const { return m_profileName; }
    // False, and the name unchanged, for a name that is not a plain file name stem.
    bool SetProfileName(const CString& name);
    const CString& GetDescription() const { return m_description; }
    void SetDescription(const CString& text) { m_description = text; }
    DWORD GetLoadedVersion() const { return m_loadedVersion; }
    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    CObject* GetData() const { return m_data.get(); }
    void SetDataObject(std::unique_ptr<CObject> data) { m_data = std::move(data); }

    enum Size { kFromCmyk, kToCmyk, kGamut, kPreview, kMonitor, kScanner, kSizes };
    unsigned GetSize(Size size) const { return m_sizes[size]; }

protected:
    // Checks the loaded data object; throws CArchiveException when it is not what the kind keeps.
    virtual void CheckData() {}

    std::unique_ptr<CObject> m_data;
    CString m_profileName;
    CString m_description;
    WORD m_sizes[kSizes] = {0, 0, 0, 0, 0, 0};
    WORD m_blackPercent = 100;
    DWORD m_headerValue = 1;
    DWORD m_loadedVersion = kVersion;
    bool m_modified = false;
};

// A plain file name stem: not empty, no folder separators, no "." or "..", no control characters.
bool IsSafeFileStem(const CString& name);

class CSlotArray : public CObject {
    DECLARE_SERIAL(CSlotArray)

public:
    static constexpr size_t kMaxSlots = 16;

    CObject* Get(size_t index) const { return index < m_slots.size() ? m_slots[index].get() : nullptr; }
    void Set(size_t index, std::unique_ptr<CObject> object);
    size_t GetCount() const { return m_slots.size(); }
    // A count, then each slot as an object (null for an empty one); at most kMaxSlots.
    void Serialize(CArchive& ar) override;

private:
    std::vector<std::unique_ptr<CObject>> m_slots;
};

class CSlotDoc : public CDescDoc {
    DECLARE_SERIAL(CSlotDoc)

public:
    BOOL OnNewDocument() override;
    void DeleteContents() override;
    CObject* GetSlot(size_t index) const;
    void SetSlot(size_t index, std::unique_ptr<CObject> object);

protected:
    void CheckData() override;
    // Throws unless the slot is null or (when cls is given) of that class; required slots must exist.
    void RequireSlot(size_t index, const CRuntimeClass* cls, bool required) const;
    CSlotArray* Slots() const;
};
