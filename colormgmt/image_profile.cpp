// Image source profiles: colour models, loading, the colour-space block and the shared temporary file.
#include "colormgmt/image_profile.h"

#include <cstdio>
#include <cstring>

#include "colormgmt/app_settings.h"
#include "platform/base/temp_file_mgr.h"
#include "platform/image/color_adapt.h"

// A temporary file removed when its last holder lets go; a failure to remove is ignored.
class CImageProfile::CTempFile {
public:
    explicit CTempFile(const char* path) : m_path(path) {}
    ~CTempFile() { std::remove(m_path); }
    CTempFile(const CTempFile&) = delete;
    CTempFile& operator=(const CTempFile&) = delete;
    const CString& Path() const { return m_path; }

private:
    CString m_path;
};

namespace {

struct BlockDefault {
    size_t offset;
    DWORD value;
};

// The words of a new block after its signature: version, size, CMYK flag, 4, the colorants of red,
// green and blue (X, Y, Z each in s15.16, D50) and the gamma of the three channels (2.2 in s15.16).
constexpr BlockDefault kBlockDefaults[] = {
    {4, 1024},    {8, 328},     {12, 0},     {16, 4},     {20, 35044}, {24, 19133}, {28, 1652},
    {32, 19661},  {36, 42796},  {40, 7711},  {44, 8454},  {48, 3606},  {52, 44643}, {56, 144179},
    {60, 144179}, {64, 144179},
};

constexpr size_t kBlockCmykOffset = 12;
constexpr DWORD kBlockCmykSource = 2;

}  // namespace

CImageProfile::CImageProfile() : m_colorAdapt(std::make_unique<CColorAdapt>()) {
    std::memcpy(m_block.data(), "COSP", 4);
    for (const BlockDefault& d : kBlockDefaults) SetBlockWord(d.offset, d.value);
}

CImageProfile::CImageProfile(const CImageProfile& other)
    : CProfileBase(other),
      m_block(other.m_block),
      m_blockPath(other.m_blockPath),
      m_colorAdapt(std::make_unique<CColorAdapt>(*other.m_colorAdapt)),
      m_tempFile(other.m_tempFile),
      m_pathChanged(TRUE),
      m_useEmbedded(other.m_useEmbedded) {}

CImageProfile& CImageProfile::operator=(const CImageProfile& other) {
    if (this == &other) return *this;
    CProfileBase::operator=(other);
    m_block = other.m_block;
    m_blockPath = other.m_blockPath;
    *m_colorAdapt = *other.m_colorAdapt;
    m_tempFile = other.m_tempFile;
    m_pathChanged = TRUE;
    m_useEmbedded = other.m_useEmbedded;
    return *this;
}

CImageProfile::~CImageProfile() = default;

DWORD CImageProfile::GetBlockWord(size_t offset) const {
    if (offset + 4 > kBlockSize) return 0;
    const BYTE* p = m_block.data() + offset;
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

void CImageProfile::SetBlockWord(size_t offset, DWORD value) {
    BYTE* p = m_block.data() + offset;
    for (int i = 0; i < 4; ++i) p[i] = BYTE(value >> (8 * i));
}

void CImageProfile::SetPathAndMark(const CString& path) {
    SetPath(path);
    m_pathChanged = TRUE;
}

void CImageProfile::SetRgb(int channels) {
    CAppSettings& settings = GetAppSettings();
    SetChannels(channels);
    SetExtraChannels(channels - 3);
    SetSignature(SIG_RGB);
    // Without a named input profile the path would name the folder: no profile then.
    SetPathAndMark(settings.GetInputRgbProfileName().IsEmpty() ? CString() : settings.GetInputRgbProfilePath());
    m_useEmbedded = settings.GetUseEmbeddedRgb();
}

void CImageProfile::SetCmyk(int channels) {
    CAppSettings& settings = GetAppSettings();
    SetChannels(channels);
    SetExtraChannels(channels - 4);
    SetSignature(SIG_CMYK);
    SetBlockWord(kBlockCmykOffset, kBlockCmykSource);
    SetPathAndMark(settings.GetInputCmykProfileName().IsEmpty() ? CString() : settings.GetInputCmykProfilePath());
    m_useEmbedded = settings.GetUseEmbeddedCmyk();
}

void CImageProfile::SetLab(int channels) {
    SetChannels(channels);
    SetExtraChannels(channels - 3);
    SetSignature(SIG_LAB);
    SetPathAndMark(CString());
    m_useEmbedded = FALSE;
}

void CImageProfile::SetMultiChannel(int channels) {
    SetSignature(SIG_XCLR);
    SetChannels(channels);
    SetPathAndMark(CString());
}

BOOL CImageProfile::LoadIccFile(const char* path) {
    BOOL ok = CProfileBase::LoadIccFile(path);
    if (ok) {
        if (GetColorSpace() == GetSignature()) {
            SetError(0);
        } else {
            SetError(PROFILE_ERROR_COLOR_SPACE);
            ok = FALSE;
        }
    }
    if (GetError() != 0) SetPath("");
    m_useEmbedded = CTempFileMgr::Instance().IsTempFileName(path ? path : "") ? TRUE : FALSE;
    m_pathChanged = TRUE;
    return ok;
}

void CImageProfile::SetColorAdapt(const CColorAdapt& adapt) {
    *m_colorAdapt = adapt;
    m_pathChanged = TRUE;
}

void CImageProfile::SyncBlockPath() {
    if (!m_pathChanged) return;
    const CString& path = GetPath();
    BYTE* field = m_block.data() + kBlockPathOffset;
    std::memset(field, 0, kBlockPathSize);
    // The field holds the path with its terminating zero.
    if (size_t(path.GetLength()) < kBlockPathSize) std::memcpy(field, path.c_str(), size_t(path.GetLength()));
    m_blockPath = path;
    m_pathChanged = FALSE;
}

void CImageProfile::SetTempFile(const char* path) {
    CString name(path ? path : "");
    if (m_tempFile && m_tempFile->Path() == name) return;
    m_tempFile = name.IsEmpty() ? nullptr : std::make_shared<CTempFile>(name);
}

CString CImageProfile::GetTempFile() const { return m_tempFile ? m_tempFile->Path() : CString(); }
