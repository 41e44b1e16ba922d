// CImpLibBitim: a bitmap read through an importer plug-in. Creating it reads only the file's header
// (size, channels, colour model, resolution, description, embedded profile). OpenBits decodes the whole
// image once into a pixel store (in memory, or a mapped temporary file when large) and gives cheap random
// access to its rows until CloseBits. Copies describe the same image and share its decoded pixels, so
// several copies open at once decode it only once.
//
// Pixels: 8 bits per channel, interleaved, rows top-down. Colour models: 0 RGB, 1 CMYK (then spot inks),
// 2-5 one ink, 6 Lab (ICC 8-bit coding), 7 n inks.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"
#include "platform/image/bitim_parms_descr.h"
#include "platform/image/bitmap_store.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CImpLib;

class CImpLibBitim {
public:
    CImpLibBitim() = default;
    CImpLibBitim(const CImpLibBitim& other);
    CImpLibBitim& operator=(const CImpLibBitim&) = delete;
    virtual ~CImpLibBitim();

    // Non-zero when the bitmap was created (its header was read).
    BOOL IsValid() const { return m_valid; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetBytesPerPixel() const { return m_channels; }
    int GetColorModel() const { return m_colorModel; }
    // Dots per inch; 0 when the file gives none.
    double GetResolution() const { return m_dpi; }
    CImpLib* GetImporter() const { return m_importer; }
    const CString& GetFileName() const { return m_fileName; }
    // The file name without its folder.
    const CString& GetDisplayName() const { return m_displayName; }
    // What the importer says the image is ("TIFF, RGB, 8 bits, LZW").
    const CString& GetDescription() const { return m_description; }
    // The image error code of the last failure (plugins/sdk/importer.h), 0 when none.
    int GetErrorCode() const { return m_error; }
    // The import options the bitmap was made with; null when none.
    const CBitimParmsDescr* GetParms() const { return m_parms.get(); }

    // The embedded ICC profile: its bytes (null when there is none) and the name of a temporary file that
    // holds it, registered with the temporary-file manager (written on first use; empty when there is no
    // profile or it could not be written).
    const void* GetIccProfile() const;
    std::uint32_t GetIccProfileSize() const;
    CString GetIccProfileName() const;

    // Decodes the image (only the first time of nested or shared opens). 0 on failure, with the reason in
    // GetErrorCode.
    virtual BOOL OpenBits();
    virtual void CloseBits();
    BOOL AreBitsOpen() const { return m_openCount > 0; }
    // The first byte of a row while the bits are open; null otherwise or for a row outside the image.
    BYTE* GetRowAddress(int row) const;

    // Reads the image again with other options; on failure (or while the bits are open) everything stays
    // as it was and the result is 0.
    BOOL ChangeBitimOptions(const CBitimParmsDescr* newOptions);

    // Where the decoded pixels are while the bits are open.
    CBitmapStore::Kind GetStoreKind() const;

protected:
    // Reads the header of a file, or of an image in memory when data is given (copied).
    BOOL CreateFrom(CImpLib* importer, const char* fileName, const void* data, std::size_t size,
                    const CBitimParmsDescr* options);

private:
    struct Bits;
    struct Profile;

    void Reset();
    void Swap(CImpLibBitim& other);
    int Decode(Bits& bits) const;

    BOOL m_valid = FALSE;
    int m_width = 0;
    int m_height = 0;
    int m_channels = 0;
    int m_colorModel = 0;
    double m_dpi = 0;
    int m_error = 0;
    CImpLib* m_importer = nullptr;
    CString m_fileName;
    CString m_displayName;
    CString m_description;
    std::unique_ptr<CBitimParmsDescr> m_parms;
    std::shared_ptr<const std::vector<std::uint8_t>> m_memoryImage;  // the source when it is in memory
    std::shared_ptr<Profile> m_profile;
    std::shared_ptr<Bits> m_bits;
    int m_openCount = 0;
};
