// A bitmap read through an importer plug-in, with its decoded pixels shared between copies.
#include "platform/image/imp_lib_bitim.h"

#include "platform/base/paths.h"
#include "platform/base/system_info.h"
#include "platform/base/temp_file_mgr.h"
#include "platform/image/imp_lib.h"

#include <cmath>
#include <cstdio>
#include <mutex>

namespace {

// 256 MiB; a header that claims a larger profile is refused before a buffer of that size is
// allocated.
constexpr std::uint32_t kMaxProfile = 256u << 20;

// Channels each colour model needs at least (model 2-5: exactly one ink, plus any extra channels).
bool ModelFits(int model, int channels) {
    // A minimum, not an exact count: model 1 with 6 channels passes, with 3 it fails. The upper
    // bound is checked by CreateFrom.
    switch (model) {
    case 0: return channels >= 3;
    case 1: return channels >= 4;
    case 2: case 3: case 4: case 5: case 7: return channels >= 1;
    case 6: return channels >= 3;
    default: return false;
    }
}

// Row callback handed to the importer by Decode, which sets the context to the store being filled.
std::uint8_t* RowOfStore(void* context, std::uint32_t row) { return static_cast<CBitmapStore*>(context)->Row(row); }

// Opens the file, or the memory image when there is one, with the importer; IMP_OK with the handle
// and the image facts.
int OpenImport(const ImpEntryPoints* entries, const char* path, const std::vector<std::uint8_t>* memory,
               const std::uint8_t* parms, ImpImageInfo& info, IMPHANDLE& handle) {
    // The importer gets either a path or a memory block, never both. After IMP_OK the caller must
    // close the handle; after an error the callers here do not.
    ImpSource source{};
    source.size = sizeof(source);
    source.path = memory ? nullptr : path;
    source.data = memory ? memory->data() : nullptr;
    source.dataSize = memory ? memory->size() : 0;
    source.parms = parms;
    info = ImpImageInfo{};
    info.size = sizeof(info);
    handle = 0;
    int code = entries->open(&source, &info, &handle);
    // A failure is never reported as 0, because GetErrorCode uses 0 for no error.
    return code == IMP_OK ? IMP_OK : (code ? code : IMP_ERR_INTERNAL);
}

}  // namespace

// One decoded image, held jointly by a bitmap and its copies. openCount counts the bitmaps that
// have it open, not their nested opens; the mutex guards that count and the filling and freeing of
// the store.
struct CImpLibBitim::Bits {
    std::mutex mutex;
    int openCount = 0;
    CBitmapStore store;
};

// The bytes do not change once CreateFrom has stored the profile, so they are read without the
// lock. The mutex guards written and path, which GetIccProfileName fills later.
struct CImpLibBitim::Profile {
    std::vector<std::uint8_t> bytes;
    std::mutex mutex;
    bool written = false;
    CString path;
};

// m_openCount is left at 0: a copy of an open bitmap has no share in the open pixels until it
// calls OpenBits itself. The options are duplicated because each bitmap owns its own; the source
// image, profile and pixels are shared.
CImpLibBitim::CImpLibBitim(const CImpLibBitim& other)
    : m_valid(other.m_valid),
      m_width(other.m_width),
      m_height(other.m_height),
      m_channels(other.m_channels),
      m_colorModel(other.m_colorModel),
      m_dpi(other.m_dpi),
      m_error(other.m_error),
      m_importer(other.m_importer),
      m_fileName(other.m_fileName),
      m_displayName(other.m_displayName),
      m_description(other.m_description),
      m_parms(other.m_parms ? other.m_parms->CreateCopy() : nullptr),
      m_memoryImage(other.m_memoryImage),
      m_profile(other.m_profile),
      m_bits(other.m_bits) {}

CImpLibBitim::~CImpLibBitim() {
    if (m_openCount > 0) {
        // Collapses nested opens so that a single CloseBits gives up this object's share in the
        // pixels.
        m_openCount = 1;
        CloseBits();
    }
}

void CImpLibBitim::Reset() {
    if (m_openCount > 0) {
        m_openCount = 1;
        CloseBits();
    }
    // The old state moves into the temporary and is released with it at the end of the function.
    CImpLibBitim empty;
    Swap(empty);
}

void CImpLibBitim::Swap(CImpLibBitim& other) {
    std::swap(m_valid, other.m_valid);
    std::swap(m_width, other.m_width);
    std::swap(m_height, other.m_height);
    std::swap(m_channels, other.m_channels);
    std::swap(m_colorModel, other.m_colorModel);
    std::swap(m_dpi, other.m_dpi);
    std::swap(m_error, other.m_error);
    std::swap(m_importer, other.m_importer);
    std::swap(m_fileName, other.m_fileName);
    std::swap(m_displayName, other.m_displayName);
    std::swap(m_description, other.m_description);
    std::swap(m_parms, other.m_parms);
    std::swap(m_memoryImage, other.m_memoryImage);
    std::swap(m_profile, other.m_profile);
    std::swap(m_bits, other.m_bits);
    // Has to travel with m_bits, since it records this object's share in exactly that pixel store.
    std::swap(m_openCount, other.m_openCount);
}

BOOL CImpLibBitim::CreateFrom(CImpLib* importer, const char* fileName, const void* data, std::size_t size,
                              const CBitimParmsDescr* options) {
    // From here on the bitmap is invalid until the last step sets m_valid. A failed call still
    // leaves the importer, names and options in place, with the reason in m_error.
    Reset();
    m_importer = importer;
    m_fileName = fileName ? fileName : "";
    m_displayName = SplitFileName(m_fileName);
    m_parms.reset(options ? options->CreateCopy() : nullptr);
    if (data) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        // The bytes are kept because Decode opens the image a second time, when the caller's
        // buffer may be gone.
        m_memoryImage = std::make_shared<const std::vector<std::uint8_t>>(bytes, bytes + size);
    }
    const ImpEntryPoints* entries = importer ? importer->GetEntryPoints() : nullptr;
    if (!entries) {
        m_error = IMP_ERR_NOIMPORTER;
        return FALSE;
    }

    ImpImageInfo info{};
    IMPHANDLE handle = 0;
    int code = OpenImport(entries, m_fileName.c_str(), m_memoryImage.get(), m_parms ? m_parms->GetData() : nullptr, info, handle);
    if (code != IMP_OK) {
        m_error = code;
        return FALSE;
    }
    auto profile = std::make_shared<Profile>();
    // The plug-in's figures are checked before they size anything or are narrowed to int. isfinite
    // is needed because a NaN resolution would pass the test for a negative value.
    if (info.width < 1 || info.width > IMP_MAX_EXTENT || info.height < 1 || info.height > IMP_MAX_EXTENT ||
        info.channels < 1 || info.channels > IMP_MAX_CHANNELS || !ModelFits(info.colorModel, int(info.channels)) ||
        !std::isfinite(info.dpi) || info.dpi < 0 || info.iccSize > kMaxProfile) {
        code = IMP_ERR_INTERNAL;
    } else if (info.iccSize > 0) {
        profile->bytes.resize(info.iccSize);
        code = entries->getIccProfile(handle, profile->bytes.data(), info.iccSize);
    }
    // Reached on every path after a successful open, so the handle is closed whether or not the
    // checks or the profile failed.
    entries->close(handle);
    if (code != IMP_OK) {
        m_error = code;
        return FALSE;
    }
    info.description[sizeof(info.description) - 1] = '\0';
    m_width = int(info.width);
    m_height = int(info.height);
    m_channels = int(info.channels);
    m_colorModel = info.colorModel;
    m_dpi = info.dpi;
    m_description = info.description;
    // Without a profile m_profile stays null, which the profile getters take as "none".
    if (!profile->bytes.empty()) m_profile = std::move(profile);
    // Empty until the first OpenBits. It is created now so that copies made before any decoding
    // share the same one.
    m_bits = std::make_shared<Bits>();
    m_valid = TRUE;
    return TRUE;
}

const void* CImpLibBitim::GetIccProfile() const { return m_profile ? m_profile->bytes.data() : nullptr; }

std::uint32_t CImpLibBitim::GetIccProfileSize() const {
    return m_profile ? static_cast<std::uint32_t>(m_profile->bytes.size()) : 0u;
}

CString CImpLibBitim::GetIccProfileName() const {
    if (!m_profile) return CString();
    std::lock_guard<std::mutex> lock(m_profile->mutex);
    if (!m_profile->written) {
        // Set before the attempt, so a failed write is not repeated and later calls return the
        // empty path.
        m_profile->written = true;
        CString path = CTempFileMgr::Instance().GenFileNameAndAlloc("$Icc");
        std::FILE* f = path.IsEmpty() ? nullptr : std::fopen(path, "wb");
        bool ok = f && std::fwrite(m_profile->bytes.data(), 1, m_profile->bytes.size(), f) == m_profile->bytes.size();
        // Buffered data may reach the disk only on closing, so a failed close counts as a failed
        // write.
        if (f && std::fclose(f) != 0) ok = false;
        if (ok) m_profile->path = path;
        else if (!path.IsEmpty()) std::remove(path);
    }
    return m_profile->path;
}

// Two counts are kept. If one bitmap is opened twice and its copy once, their m_openCount values
// are 2 and 1, and the shared openCount is 2. Only an object's first open touches the shared one.
BOOL CImpLibBitim::OpenBits() {
    if (!m_valid || !m_bits) return FALSE;
    if (m_openCount > 0) {
        ++m_openCount;
        return TRUE;
    }
    // Held during the decoding, so a copy opened in another thread waits and then finds the pixels
    // ready.
    std::lock_guard<std::mutex> lock(m_bits->mutex);
    if (m_bits->openCount == 0) {
        const int code = Decode(*m_bits);
        // The shared count is still 0 here, so the next OpenBits tries to decode again.
        if (code != IMP_OK) {
            m_error = code;
            return FALSE;
        }
    }
    ++m_bits->openCount;
    m_openCount = 1;
    return TRUE;
}

int CImpLibBitim::Decode(Bits& bits) const {
    const ImpEntryPoints* entries = m_importer ? m_importer->GetEntryPoints() : nullptr;
    if (!entries) return IMP_ERR_NOIMPORTER;
    ImpImageInfo info{};
    IMPHANDLE handle = 0;
    int code = OpenImport(entries, m_fileName.c_str(), m_memoryImage.get(), m_parms ? m_parms->GetData() : nullptr, info, handle);
    if (code != IMP_OK) return code;
    // The file must still hold the image the header described.
    if (int(info.width) != m_width || int(info.height) != m_height || int(info.channels) != m_channels ||
        info.colorModel != m_colorModel) {
        // Row sizes and the bounds in GetRowAddress come from the stored header values, so an
        // image of another shape cannot be accepted.
        entries->close(handle);
        return IMP_ERR_READ;
    }
    const std::uint64_t rowBytes = std::uint64_t(m_width) * std::uint64_t(m_channels);
    std::uint64_t limit = m_importer->GetMemoryLimit();
    const std::uint64_t available = EstimateAvailableRAM();
    // Memory use is held to a quarter of what is available: a limit of 2 GiB with 4 GiB available
    // becomes 1 GiB. An estimate of 0 leaves the limit alone.
    if (available > 0 && limit > available / 4) limit = available / 4;
    code = bits.store.Allocate(rowBytes, std::uint32_t(m_height), limit, CTempFileMgr::Instance().GetFolder());
    if (code == IMP_OK) {
        bits.store.KeepRowsResident(info.bandRows);
        ImpRowSink sink{};
        sink.size = sizeof(sink);
        sink.context = &bits.store;
        sink.getRow = &RowOfStore;
        code = entries->decode(handle, &sink);
        // A partly decoded image is dropped, so the store holds pixels only after success.
        if (code != IMP_OK) bits.store.Free();
    }
    entries->close(handle);
    return code;
}

// A surplus call does nothing. Row addresses obtained earlier must not be used after the last
// close.
void CImpLibBitim::CloseBits() {
    if (m_openCount == 0) return;
    if (--m_openCount > 0) return;
    std::lock_guard<std::mutex> lock(m_bits->mutex);
    // Only the pixels go; the Bits object stays, so the image can be opened and decoded again.
    if (--m_bits->openCount == 0) m_bits->store.Free();
}

BYTE* CImpLibBitim::GetRowAddress(int row) const {
    if (m_openCount == 0 || row < 0 || row >= m_height) return nullptr;
    // No lock is needed: this object's own open keeps the shared store from being freed.
    return m_bits->store.Row(static_cast<std::uint32_t>(row));
}

CBitmapStore::Kind CImpLibBitim::GetStoreKind() const {
    return m_openCount > 0 ? m_bits->store.GetKind() : CBitmapStore::Kind::None;
}

// Builds a complete new bitmap first and swaps it in only if it is valid. Copies made earlier keep
// the old options and pixels.
BOOL CImpLibBitim::ChangeBitimOptions(const CBitimParmsDescr* newOptions) {
    if (!m_valid || m_openCount > 0) return FALSE;
    CImpLibBitim fresh;
    if (m_memoryImage)
        fresh.CreateFrom(m_importer, nullptr, m_memoryImage->data(), m_memoryImage->size(), newOptions);
    else
        fresh.CreateFrom(m_importer, m_fileName, nullptr, 0, newOptions);
    if (!fresh.m_valid) return FALSE;
    // An image in memory was created again without a name, so both names are carried over.
    fresh.m_fileName = m_fileName;
    fresh.m_displayName = m_displayName;
    Swap(fresh);
    return TRUE;
}
