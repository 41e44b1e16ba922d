/*
 * Reads an ICC profile into a host-order header and tag table beside a copy of its bytes in file
 * order. Read checks everything in local copies and stores only at the end, so a failed read
 * leaves an empty profile. ReadFile loads the declared number of bytes and passes them through
 * Read. GetTagData copies one element out and converts only that copy to host order.
 */
#include "platform/color/icc_profile.h"

#include <algorithm>
#include <cstring>
#include <cerrno>
#include <unistd.h>

#include "platform/base/atomic_file.h"

#include "platform/color/icc_byte_order.h"

using namespace icc_byte_order;

namespace {

constexpr size_t kHeaderSize = 128;

// A read may deliver less than asked, hence the loop; end of file before size bytes counts as
// failure.
bool ReadExactly(int fd, BYTE* out, size_t size) {
    while (size > 0) {
        const ssize_t n = ::read(fd, out, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        out += n;
        size -= size_t(n);
    }
    return true;
}

}  // namespace

void SwapHeader(IccHeader* header) {
    DWORD* words[] = {&header->size,          &header->cmmType,       &header->version,  &header->deviceClass,
                      &header->colorSpace,    &header->pcs,           &header->magic,    &header->platform,
                      &header->flags,         &header->manufacturer,  &header->model,    &header->attributes[0],
                      &header->attributes[1], &header->renderingIntent, &header->creator};
    for (DWORD* w : words) Swap32(w);
    for (WORD& w : header->dateTime) Swap16(&w);
    for (LONG& v : header->illuminant) Swap32(&v);
}

void SwapTagTable(IccTagEntry* entries, DWORD count) {
    for (DWORD i = 0; i < count; ++i) {
        Swap32(&entries[i].signature);
        Swap32(&entries[i].offset);
        Swap32(&entries[i].size);
    }
}

void InitEmptyHeader(IccHeader* header) {
    std::memset(header, 0, sizeof *header);
    // The 128 header bytes and a tag count of 4: the smallest size Read accepts.
    header->size = kHeaderSize + 4;
    header->version = 0x02000000;
    header->magic = IccSignature("acsp");
    // The D50 white point in 16.16 fixed point: 0xF6D6 / 65536 = 0.9642.
    header->illuminant[0] = 0xF6D6;
    header->illuminant[1] = 0x10000;
    header->illuminant[2] = 0xD32D;
}

IMPLEMENT_DYNAMIC(CIccProfile, CObject)

CIccProfile::CIccProfile() { InitEmptyHeader(&m_header); }

// The first entry wins where a signature occurs twice.
int CIccProfile::FindTag(DWORD signature) const {
    for (size_t i = 0; i < m_tags.size(); ++i)
        if (m_tags[i].signature == signature) return int(i);
    return -1;
}

bool CIccProfile::Read(const void* data, size_t size) {
    // Emptied before any check; data must therefore not point into this profile's own bytes.
    InitEmptyHeader(&m_header);
    m_tags.clear();
    m_bytes.clear();
    const BYTE* bytes = static_cast<const BYTE*>(data);
    if (!bytes || size < kHeaderSize + 4) return false;
    IccHeader header;
    std::memcpy(&header, bytes, kHeaderSize);
    SwapHeader(&header);
    if (header.magic != IccSignature("acsp")) return false;
    const uint64_t declared = header.size;
    if (declared < kHeaderSize + 4 || declared > size) return false;
    const uint64_t count = LoadBig32(bytes + kHeaderSize);
    // In 64 bits, since 12 × 357913942 would wrap to 8 in 32 bits; the test below also bounds the
    // allocation of tags.
    const uint64_t tableEnd = kHeaderSize + 4 + 12 * count;
    if (tableEnd > declared) return false;
    std::vector<IccTagEntry> tags(static_cast<size_t>(count));
    if (count) std::memcpy(tags.data(), bytes + kHeaderSize + 4, size_t(12 * count));
    SwapTagTable(tags.data(), DWORD(count));
    for (const IccTagEntry& tag : tags) {
        // Every element lies after the table and inside the declared size, and holds at least its type.
        if (tag.offset < tableEnd || tag.size < 8 || uint64_t(tag.offset) + tag.size > declared) return false;
    }
    m_header = header;
    m_tags = std::move(tags);
    // Bytes past the declared size are dropped.
    m_bytes.assign(bytes, bytes + declared);
    return true;
}

bool CIccProfile::ReadFile(const char* path) {
    Read(nullptr, 0);
    std::uint64_t fileSize = 0;
    const int fd = OpenRegularFile(path ? path : "", fileSize);
    if (fd < 0) return false;
    // The header says how much to read; no more than that, and nothing from a file past the limit.
    std::vector<BYTE> bytes(kHeaderSize);
    // Each test guards the next: the header is read only from a file of acceptable size.
    bool ok = fileSize >= kHeaderSize + 4 && fileSize <= kMaxProfileFileSize && ReadExactly(fd, bytes.data(), kHeaderSize);
    const std::uint64_t declared = ok ? LoadBig32(bytes.data()) : 0;
    ok = ok && declared >= kHeaderSize + 4 && declared <= fileSize;
    if (ok) {
        bytes.resize(size_t(declared));
        ok = ReadExactly(fd, bytes.data() + kHeaderSize, size_t(declared) - kHeaderSize);
    }
    ::close(fd);
    return ok && Read(bytes.data(), bytes.size());
}

bool CIccProfile::GetTagData(DWORD signature, std::vector<BYTE>* element) const {
    int index = FindTag(signature);
    if (index < 0 || m_bytes.empty()) return false;
    const IccTagEntry& tag = m_tags[size_t(index)];
    if (uint64_t(tag.offset) + tag.size > m_bytes.size()) return false;
    // m_bytes must stay in file order for later calls, so the swap works on a copy; element is
    // untouched if it fails.
    std::vector<BYTE> copy(m_bytes.begin() + tag.offset, m_bytes.begin() + tag.offset + tag.size);
    if (!SwapTagData(copy.data(), copy.size(), ICC_TO_HOST)) return false;
    // With a null element the call only tells whether the tag is there and converts.
    if (element) *element = std::move(copy);
    return true;
}
