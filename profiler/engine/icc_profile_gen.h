// CIccProfileGen: an ICC profile (version 2.0) built in memory tag by tag and written to or read from
// an archive as a plain ICC file. CIccTagBlock holds one tag's element in host byte order; a block
// without data shares the element of another tag. docs/formats/icc-profile.md has the layout rules.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/color/icc_profile.h"

class CArchive;
class CLutSource;

class CIccTagBlock : public CObject {
public:
    CIccTagBlock(DWORD signature, DWORD size);                      // zero-filled data
    CIccTagBlock(DWORD signature, DWORD targetSignature, bool shared);  // no data: shares the target's

    bool IsShared() const { return m_shared; }

    DWORD m_signature;
    DWORD m_offset = 0;  // from the end of the tag table
    DWORD m_size;
    DWORD m_target = 0;  // shared blocks: the signature whose element they share
    std::vector<BYTE> m_data;

private:
    bool m_shared = false;
};

class CIccProfileGen : public CIccProfile {
    DECLARE_SERIAL(CIccProfileGen)

public:
    CIccProfileGen();
    ~CIccProfileGen() override;

    // Empties the tag table and the blocks; the header stays as it is.
    virtual void DeleteContents();

    // Device class, data colour space, connection space and rendering intent, the local date and time,
    // and the fixed fields (CMM, version 2.0, "acsp", platform, maker, D50). The size is not touched.
    void SetHeader(DWORD deviceClass, DWORD colorSpace, DWORD pcs, DWORD renderingIntent);

    BYTE* AddTagBlock(DWORD signature, DWORD size, DWORD offset);
    int FindTag(DWORD signature) const { return CIccProfile::FindTag(signature); }
    // The element (host order) of the tag; a shared tag gives its target's element; null when absent.
    BYTE* GetTagData(DWORD signature);
    const BYTE* GetTagData(DWORD signature) const;
    // Size of the element GetTagData gives; 0 when absent.
    DWORD GetTagSize(DWORD signature) const;

    // Offsets in block order, each element on a 4-byte boundary (pad bytes lie outside the sizes);
    // shared blocks take their target's current offset and size; the profile size is the largest end.
    void RebuildTagTable();

    BYTE* SetTextTag(DWORD signature, const char* text);
    BYTE* SetDescTag(const char* text);
    BYTE* AddTqz2Tag();
    BYTE* SetXyzTag(DWORD signature, LONG x, LONG y, LONG z);
    BYTE* SetCurveTag(DWORD signature, DWORD gamma, DWORD count);
    // Null, and nothing added, for a source that is not valid or a table too large for a tag.
    BYTE* SetLut8Tag(DWORD signature, CLutSource& source);
    void ShareTag(DWORD signature, DWORD targetSignature);
    void MakeDefaultPrinterProfile();

    int GetBlockCount() const { return int(m_blocks.size()); }
    const CIccTagBlock& GetBlock(int index) const { return *m_blocks[size_t(index)]; }

    // Storing writes the ICC file; loading reads one, checking every count, offset and size, and
    // throws CArchiveException for anything that is not a whole, sound profile.
    void Serialize(CArchive& ar) override;
    // The ICC file, saved atomically; false when it could not be written.
    bool OnSaveDocument(const char* path);
    bool OnOpenDocument(const char* path);

private:
    const CIccTagBlock* Resolve(const CIccTagBlock& block) const;
    const CIccTagBlock* FirstBlock(DWORD signature) const;
    BYTE* ReplaceOrAppend(DWORD signature, DWORD size);
    void Store(CArchive& ar);
    void Load(CArchive& ar);

    std::vector<std::unique_ptr<CIccTagBlock>> m_blocks;
};
