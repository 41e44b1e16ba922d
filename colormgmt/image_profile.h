// CImageProfile: the source colour profile of an image: the colour space and channels of the image's
// data, the ICC profile file that describes it, the colour-space block that travels with the profile,
// the image's colour adaptation, and whether an embedded profile is used. Image objects share one profile
// through its reference count.
//
// A profile may own a temporary file (an embedded profile extracted from the image). Copies share that
// file: it is removed when the last profile holding it goes, so a copy never loses its profile file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "colormgmt/channel_profile.h"

class CColorAdapt;
class CTagFile;

// The colour data chunk of a job file, and its older forms of one, two and three fields.
constexpr std::uint32_t TAG_COLORDATA = 0x54541056;
constexpr std::uint32_t TAG_COLORDATA_1 = 0x54541048;
constexpr std::uint32_t TAG_COLORDATA_2 = 0x54541054;
constexpr std::uint32_t TAG_COLORDATA_3 = 0x54541055;

class CImageProfile : public CProfileBase {
public:
    // Size of the colour-space block and of its path field.
    static constexpr size_t kBlockSize = 328;
    static constexpr size_t kBlockPathOffset = 68;
    static constexpr size_t kBlockPathSize = 260;

    CImageProfile();
    // Copies the profile, the block, the colour adaptation and the use-embedded flag, and shares the
    // temporary file; the copy starts with reference count 0 and a changed path.
    CImageProfile(const CImageProfile& other);
    CImageProfile& operator=(const CImageProfile& other);
    ~CImageProfile() override;

    // Set up for a colour model with n channels in all (the rest are extra channels). RGB and CMYK take
    // the input profile of the colour settings, or none when no profile is named there.
    void SetRgb(int channels);
    void SetCmyk(int channels);
    void SetLab(int channels);
    void SetMultiChannel(int channels);

    // Non-zero when the file's colour space is the one the profile is meant for; else error 903. The path
    // is emptied whenever the load leaves an error.
    BOOL LoadIccFile(const char* path) override;

    BOOL GetUseEmbedded() const { return m_useEmbedded; }
    void SetUseEmbedded(BOOL use) { m_useEmbedded = use; }
    const CColorAdapt& GetColorAdapt() const { return *m_colorAdapt; }
    // Takes a copy of the adaptation.
    void SetColorAdapt(const CColorAdapt& adapt);

    // The colour data chunks: the chunk, the profile file's identification and the colour adaptation.
    // The handle of the first chunk, 0 on failure; Load is called with its chunk current.
    int Save(CTagFile& file) const;
    int Load(CTagFile& file);
    static bool IsColorDataTag(std::uint32_t tag);

    // Copies the path into the block when it changed since the last copy.
    void SyncBlockPath();
    // The path the block was last given. A path longer than the block's field is kept here whole (and
    // the field left empty) rather than cut to a different name.
    const CString& GetBlockPath() const { return m_blockPath; }
    const std::array<BYTE, kBlockSize>& GetBlock() const { return m_block; }
    // 32-bit little-endian word of the block.
    DWORD GetBlockWord(size_t offset) const;
    BOOL IsPathChanged() const { return m_pathChanged; }

    // The temporary file that belongs to the profile; it is removed with the last profile that holds
    // it. Setting another one lets go of the previous one.
    void SetTempFile(const char* path);
    CString GetTempFile() const;

    // The number of image objects sharing the profile; whoever drops it to 0 deletes the profile.
    int GetRefCount() const { return m_refCount; }
    int AddRef() { return ++m_refCount; }
    int ReleaseRef() { return --m_refCount; }

private:
    class CTempFile;

    void SetBlockWord(size_t offset, DWORD value);
    void SetPathAndMark(const CString& path);

    std::array<BYTE, kBlockSize> m_block{};
    CString m_blockPath;
    std::unique_ptr<CColorAdapt> m_colorAdapt;
    int m_refCount = 0;
    std::shared_ptr<CTempFile> m_tempFile;
    BOOL m_pathChanged = TRUE;
    BOOL m_useEmbedded = FALSE;
};
