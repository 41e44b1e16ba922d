// Image source profiles: colour models, loading, the colour-space block and the shared temporary file.
#include "colormgmt/image_profile.h"

#include <cstdio>
#include <cstring>

#include "colormgmt/app_settings.h"
#include "platform/base/tag_file.h"
#include "platform/base/temp_file_mgr.h"
#include "platform/image/color_adapt.h"

// A temporary file removed when its last holder lets go; a failure to remove is ignored.
class CImageProfile::CTempFile {
public:
    explicit CTempFile(const char* path) : m_path(path) {}
    ~CTempFile() { std::remove(m_path); }
    // A copy would remove the file a second time, possibly while the other holder still uses it.
    // Sharing goes through a shared_ptr instead.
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

// Profile files are found again as kind 104 of the file identification.
constexpr unsigned kProfileFileKind = 104;

// Stores the low byte first whatever the machine's byte order: 0x01020304 becomes 04 03 02 01.
// Get32 is the inverse.
void Put32(BYTE* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = BYTE(v >> (8 * i));
}

std::uint32_t Get32(const BYTE* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// The channel count an older colour data chunk implies by its colour space.
int ChannelsOf(DWORD signature) {
    switch (signature) {
    case SIG_5CLR: return 5;
    case SIG_6CLR: return 6;
    case SIG_7CLR: return 7;
    case SIG_CMYK: return 4;
    case SIG_RGB:
    case SIG_LAB: return 3;
    // A signature without a fixed channel count gives 0, which Load then takes over as the channel
    // count.
    default: return 0;
    }
}

// Fields of each colour data form.
int FieldsOf(std::uint32_t tag) {
    switch (tag) {
    case TAG_COLORDATA: return 4;
    case TAG_COLORDATA_3: return 3;
    case TAG_COLORDATA_2: return 2;
    // One field, the signature alone. Load checks IsColorDataTag first, so a foreign tag does not
    // get this far.
    default: return 1;
    }
}

constexpr size_t kBlockCmykOffset = 12;
constexpr DWORD kBlockCmykSource = 2;

}  // namespace

CImageProfile::CImageProfile() : m_colorAdapt(std::make_unique<CColorAdapt>()) {
    // Copies the four letters without a terminating zero; the defaults follow directly from offset
    // 4.
    std::memcpy(m_block.data(), "COSP", 4);
    for (const BlockDefault& d : kBlockDefaults) SetBlockWord(d.offset, d.value);
}

// The copy gets its own adaptation object, so later changes to one profile's adaptation don't
// reach the other. The temporary file is shared and stays on disk until the last profile holding
// it lets go. The path is marked as changed, so the next SyncBlockPath writes it again.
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
    // A word that would reach past the end of the block reads as 0.
    if (offset + 4 > kBlockSize) return 0;
    const BYTE* p = m_block.data() + offset;
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

// Unlike GetBlockWord this does not check the offset: the caller must keep offset + 4 within the
// block.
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
    // Channels beyond the three colours count as extra: 5 channels give 2 extra ones.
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

// A file that loads is still refused when its colour space differs from this profile's signature,
// for example a CMYK profile while the signature is SIG_RGB. The signature therefore has to be
// right before the call.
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
    // Any error clears the path, so a refused file is not handed on as the source profile.
    if (GetError() != 0) SetPath("");
    // Decided by the file name alone, even when loading failed; a null path counts as an empty
    // name.
    m_useEmbedded = CTempFileMgr::Instance().IsTempFileName(path ? path : "") ? TRUE : FALSE;
    m_pathChanged = TRUE;
    return ok;
}

void CImageProfile::SetColorAdapt(const CColorAdapt& adapt) {
    *m_colorAdapt = adapt;
    m_pathChanged = TRUE;
}

// Brings the block's path field and m_blockPath up to date with GetPath. The work is put off until
// someone needs the block path, so callers run this before GetBlockPath.
void CImageProfile::SyncBlockPath() {
    if (!m_pathChanged) return;
    const CString& path = GetPath();
    BYTE* field = m_block.data() + kBlockPathOffset;
    // Clearing the whole field removes the tail of a longer earlier path and supplies the
    // terminating zero. A path of kBlockPathSize characters or more leaves the field empty, while
    // m_blockPath still receives it in full.
    std::memset(field, 0, kBlockPathSize);
    // The field holds the path with its terminating zero.
    if (size_t(path.GetLength()) < kBlockPathSize) std::memcpy(field, path.c_str(), size_t(path.GetLength()));
    m_blockPath = path;
    m_pathChanged = FALSE;
}

void CImageProfile::SetTempFile(const char* path) {
    CString name(path ? path : "");
    // Setting the same name again must keep the present holder: a second holder for that file
    // would see it removed as soon as the first one went.
    if (m_tempFile && m_tempFile->Path() == name) return;
    // Replacing the holder removes the old file unless another profile still shares it. An empty
    // name just lets go.
    m_tempFile = name.IsEmpty() ? nullptr : std::make_shared<CTempFile>(name);
}

CString CImageProfile::GetTempFile() const { return m_tempFile ? m_tempFile->Path() : CString(); }

bool CImageProfile::IsColorDataTag(std::uint32_t tag) {
    return tag == TAG_COLORDATA || tag == TAG_COLORDATA_1 || tag == TAG_COLORDATA_2 || tag == TAG_COLORDATA_3;
}

// Writes three records in the order Load expects: the four colour data words, the file
// identification of the path, then the adaptation. Returns the handle of the first, or 0 if any of
// them fails.
int CImageProfile::Save(CTagFile& file) const {
    BYTE data[16];
    Put32(data, GetSignature());
    Put32(data + 4, std::uint32_t(m_useEmbedded));
    Put32(data + 8, std::uint32_t(GetExtraChannels()));
    Put32(data + 12, std::uint32_t(GetChannels()));
    const int handle = file.Save(CTag(TAG_COLORDATA, sizeof data), data);
    if (!handle || !file.SaveFileIdentification(GetPath().c_str()) || !m_colorAdapt->Save(file))
        return 0;
    return handle;
}

int CImageProfile::Load(CTagFile& file) {
    // Kept as a copy because NextTag moves the file on below, while the handle is returned at the
    // end.
    const CTag tag = file.GetCurrentTag();
    if (!IsColorDataTag(tag.tag)) {
        file.SetError(TAGFILE_ERR_FORMAT);
        return 0;
    }
    const int fields = FieldsOf(tag.tag);
    // Asks for just the bytes this form has, 12 for three fields, so the reads below must stay
    // behind their field checks.
    const BYTE* data = file.TagData(std::uint32_t(4 * fields));
    if (!data)
        return 0;
    const DWORD signature = Get32(data);
    // From here on the profile is changed as the data is read, so a later failure returns 0 but
    // leaves it partly loaded.
    SetSignature(signature);
    // Fewer than four fields: the channels follow from the colour space, the rest is 0.
    m_useEmbedded = fields >= 2 && Get32(data + 4) != 0 ? TRUE : FALSE;
    SetExtraChannels(fields >= 3 ? int(Get32(data + 8)) : 0);
    SetChannels(fields >= 4 ? int(Get32(data + 12)) : ChannelsOf(signature));
    CString path;
    if (!file.LoadFileIdentification(path, kProfileFileKind)) {
        // An error the file has already recorded is kept; the format error only fills in when
        // there is none.
        if (!file.Error())
            file.SetError(TAGFILE_ERR_FORMAT);
        return 0;
    }
    SetPathAndMark(path);
    // The adaptation must follow the identification directly; any other tag makes the load fail.
    if (file.NextTag().tag != TAG_COLORADAPT) {
        file.SetError(TAGFILE_ERR_FORMAT);
        return 0;
    }
    if (!m_colorAdapt->Load(file))
        return 0;
    m_pathChanged = TRUE;
    return tag.handle;
}
