/*
 * Builds, edits, stores and loads ICC profiles held as a list of tag blocks beside the tag table
 * of CIccProfile. Entry i of the table describes m_blocks[i], and the lookups depend on that, so
 * the methods that fill in a tag end in RebuildTagTable, which lays out the offsets again. Tag
 * data is kept in host byte order; Store swaps a copy to the file's big-endian order and Load
 * swaps back. A tag can share another's data by naming its signature, and Resolve follows such
 * links.
 */
#include "profiler/engine/icc_profile_gen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

#include "platform/base/archive.h"
#include "platform/color/icc_byte_order.h"
#include "profiler/engine/lut_source.h"

using namespace icc_byte_order;

IMPLEMENT_SERIAL(CIccProfileGen, CIccProfile, VERSIONABLE_SCHEMA | 0)

namespace {

constexpr DWORD kHeaderSize = 128;
// Shares may point at shares; a longer chain is a loop.
constexpr int kMaxShareDepth = 16;

uint64_t Round4(uint64_t x) { return (x + 3) & ~uint64_t(3); }

// 128 header bytes, a 4-byte tag count and 12 bytes per entry: two tags end at 156.
uint64_t TableEnd(size_t count) { return kHeaderSize + 4 + 12 * uint64_t(count); }

void Put32(BYTE* at, uint32_t v) { std::memcpy(at, &v, 4); }
void Put16(BYTE* at, uint16_t v) { std::memcpy(at, &v, 2); }

[[noreturn]] void Damaged() { throw CArchiveException(CArchiveException::generic); }

}  // namespace

// The data starts as zeros, which the tag writers rely on for reserved fields, padding and text
// terminators.
CIccTagBlock::CIccTagBlock(DWORD signature, DWORD size) : m_signature(signature), m_size(size), m_data(size, 0) {}

CIccTagBlock::CIccTagBlock(DWORD signature, DWORD targetSignature, bool shared)
    : m_signature(signature), m_size(0), m_target(targetSignature), m_shared(shared) {}

CIccProfileGen::CIccProfileGen() { Header().creator = IccSignature("TARN"); }

CIccProfileGen::~CIccProfileGen() = default;

void CIccProfileGen::DeleteContents() {
    TagTable().clear();
    m_blocks.clear();
}

void CIccProfileGen::SetHeader(DWORD deviceClass, DWORD colorSpace, DWORD pcs, DWORD renderingIntent) {
    IccHeader& h = Header();
    h.cmmType = IccSignature("KMLT");
    h.version = 0x02000000;
    h.deviceClass = deviceClass;
    h.colorSpace = colorSpace;
    h.pcs = pcs;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0, and a leap second can show as 60, hence the
    // limit of 59.
    const int fields[6] = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                           local.tm_hour,        local.tm_min,     std::min(local.tm_sec, 59)};
    for (int i = 0; i < 6; ++i) h.dateTime[i] = WORD(fields[i]);
    h.magic = IccSignature("acsp");
    h.platform = IccSignature("MSFT");
    h.manufacturer = IccSignature("TARN");
    h.renderingIntent = renderingIntent;
    // D50 in 16.16 fixed point: about 0.9642, 1 and 0.8249.
    h.illuminant[0] = 0xF6D6;
    h.illuminant[1] = 0x10000;
    h.illuminant[2] = 0xD32D;
}

// Does not touch the tag table, so the caller must run RebuildTagTable afterwards, which also
// replaces offset. The returned pointer survives further additions, because the list holds
// pointers to the blocks, but not a replacement of this block or a successful Load.
BYTE* CIccProfileGen::AddTagBlock(DWORD signature, DWORD size, DWORD offset) {
    m_blocks.push_back(std::make_unique<CIccTagBlock>(signature, size));
    m_blocks.back()->m_offset = offset;
    return m_blocks.back()->m_data.data();
}

const CIccTagBlock* CIccProfileGen::FirstBlock(DWORD signature) const {
    for (const auto& block : m_blocks)
        if (block->m_signature == signature) return block.get();
    return nullptr;
}

const CIccTagBlock* CIccProfileGen::Resolve(const CIccTagBlock& block) const {
    const CIccTagBlock* at = &block;
    for (int depth = 0; at && at->IsShared(); ++depth) {
        if (depth == kMaxShareDepth) return nullptr;
        at = FirstBlock(at->m_target);
    }
    return at;
}

const BYTE* CIccProfileGen::GetTagData(DWORD signature) const {
    const int index = FindTag(signature);
    // FindTag gives a table index, which is used on the block list as well; the size test covers a
    // table with more entries than blocks.
    if (index < 0 || size_t(index) >= m_blocks.size()) return nullptr;
    const CIccTagBlock* block = Resolve(*m_blocks[size_t(index)]);
    return block && !block->m_data.empty() ? block->m_data.data() : nullptr;
}

BYTE* CIccProfileGen::GetTagData(DWORD signature) {
    return const_cast<BYTE*>(static_cast<const CIccProfileGen*>(this)->GetTagData(signature));
}

DWORD CIccProfileGen::GetTagSize(DWORD signature) const {
    const int index = FindTag(signature);
    if (index < 0 || size_t(index) >= m_blocks.size()) return 0;
    const CIccTagBlock* block = Resolve(*m_blocks[size_t(index)]);
    return block ? block->m_size : 0;
}

void CIccProfileGen::RebuildTagTable() {
    uint64_t running = 0;
    // Blocks with data get their places first, relative to the end of the table and rounded up to
    // 4. Shares need a second pass because their target may stand later in the list.
    for (auto& block : m_blocks) {
        if (block->IsShared()) continue;
        running = Round4(running);
        block->m_offset = DWORD(running);
        running += block->m_size;
    }
    for (auto& block : m_blocks) {
        if (!block->IsShared()) continue;
        const CIccTagBlock* target = Resolve(*block);
        block->m_offset = target ? target->m_offset : 0;
        block->m_size = target ? target->m_size : 0;
    }
    // Each added tag lengthens the table and moves all data, so the base is added last. Blocks of
    // 99 and 20 bytes get the relative offsets 0 and 100, the table offsets 156 and 256, and a
    // profile size of 276.
    const uint64_t base = TableEnd(m_blocks.size());
    std::vector<IccTagEntry>& table = TagTable();
    table.clear();
    uint64_t end = base;
    for (const auto& block : m_blocks) {
        table.push_back({block->m_signature, DWORD(block->m_offset + base), block->m_size});
        end = std::max(end, block->m_offset + base + block->m_size);
    }
    Header().size = DWORD(end);
}

// A replaced tag keeps its place in the list, and shares of it find the new data, as they hold the
// signature and not a pointer. Pointers to the old data become invalid.
BYTE* CIccProfileGen::ReplaceOrAppend(DWORD signature, DWORD size) {
    for (auto& block : m_blocks)
        if (block->m_signature == signature) {
            block = std::make_unique<CIccTagBlock>(signature, size);
            return block->m_data.data();
        }
    return AddTagBlock(signature, size, 0);
}

BYTE* CIccProfileGen::SetTextTag(DWORD signature, const char* text) {
    const size_t length = std::strlen(text);
    // Eight bytes of type and reserved field, then the text with its zero, rounded up to 4: five
    // characters need 8 + 8 = 16. An old block of this signature is freed here, so text must not
    // point into it.
    BYTE* data = ReplaceOrAppend(signature, DWORD(Round4(length + 1) + 8));
    Put32(data, IccSignature("text"));
    std::memcpy(data + 8, text, length);
    RebuildTagTable();
    return GetTagData(signature);
}

BYTE* CIccProfileGen::SetDescTag(const char* text) {
    const size_t length = std::strlen(text);
    // The count covers the text, its zero and the padding, so five characters give 8. The Unicode
    // and ScriptCode parts behind the text stay zero, which marks them as empty.
    const DWORD count = DWORD(Round4(length + 1));
    BYTE* data = ReplaceOrAppend(IccSignature("desc"), count + 91);
    Put32(data, IccSignature("desc"));
    Put32(data + 8, count);
    std::memcpy(data + 12, text, length);
    RebuildTagTable();
    return GetTagData(IccSignature("desc"));
}

BYTE* CIccProfileGen::AddTqz2Tag() {
    const DWORD signature = IccSignature("Tqz2");
    if (FirstBlock(signature)) return GetTagData(signature);
    BYTE* data = AddTagBlock(signature, 12, 0);
    Put32(data, IccSignature("ui32"));
    Put32(data + 8, 2);
    RebuildTagTable();
    return data;
}

BYTE* CIccProfileGen::SetXyzTag(DWORD signature, LONG x, LONG y, LONG z) {
    BYTE* data = AddTagBlock(signature, 20, 0);
    Put32(data, IccSignature("XYZ "));
    Put32(data + 8, DWORD(x));
    Put32(data + 12, DWORD(y));
    Put32(data + 16, DWORD(z));
    RebuildTagTable();
    return data;
}

BYTE* CIccProfileGen::SetCurveTag(DWORD signature, DWORD gamma, DWORD count) {
    const uint64_t size = Round4(2 * uint64_t(count) + 12);
    if (size > 0xFFFFFFFFu) return nullptr;
    BYTE* data = AddTagBlock(signature, DWORD(size), 0);
    Put32(data, IccSignature("curv"));
    Put32(data + 8, count);
    const double g = gamma / 65536.0;
    // A single entry is the exponent itself in 8.8 fixed point: a gamma of 2.2 becomes 563.
    // Otherwise the entries sample the curve, so gamma 2 with three entries gives 0, 16384 and
    // 65535; a count of 0 writes no entries, which ICC defines as the identity.
    if (count == 1) {
        Put16(data + 12, WORD(std::min(65535.0, std::floor(g * 256.0 + 0.5))));
    } else {
        for (DWORD i = 0; i < count; ++i)
            Put16(data + 12 + 2 * i, WORD(std::floor(std::pow(double(i) / (count - 1), g) * 65535.0 + 0.5)));
    }
    RebuildTagTable();
    return data;
}

BYTE* CIccProfileGen::SetLut8Tag(DWORD signature, CLutSource& source) {
    if (!source.IsValid()) return nullptr;
    const uint64_t n = uint64_t(source.GetInputs()), m = uint64_t(source.GetOutputs()), points = source.GetEntryCount();
    // 48 bytes of header, 256 per input table, the grid and 256 per output table. Three inputs,
    // three outputs and 729 grid entries give 3771, rounded up to 3772.
    const uint64_t size = Round4((points + 256) * m + 256 * n + 48);
    if (size > 0xFFFFFFFFu) return nullptr;
    BYTE* data = AddTagBlock(signature, DWORD(size), 0);
    Put32(data, IccSignature("mft1"));
    data[8] = BYTE(n);
    data[9] = BYTE(m);
    data[10] = BYTE(source.GetGridPoints());
    // Elements 0, 4 and 8 are the diagonal, so the 3 × 3 matrix is the identity.
    for (int i = 0; i < 9; ++i) Put32(data + 12 + 4 * i, i % 4 == 0 ? 0x10000u : 0u);
    BYTE* at = data + 48;
    for (int c = 0; c < int(n); ++c)
        for (int i = 0; i < 256; ++i) *at++ = BYTE(source.InputValue(i, c));
    bool complete = true;
    for (uint32_t index = 0; index < points; ++index, at += m)
        if (!source.GridPoint8(index, at)) {
            // A refused grid point ends the filling: the output tables stay zero, but the tag
            // remains in the profile.
            complete = false;
            break;
        }
    if (complete) {
        at = data + 48 + 256 * n + points * m;
        for (int c = 0; c < int(m); ++c)
            for (int i = 0; i < 256; ++i) *at++ = BYTE(source.OutputValue(i, c));
    }
    RebuildTagTable();
    return data;
}

// The target may be added later: until then the share has size 0, and the rebuild after that
// addition picks up the target's place.
void CIccProfileGen::ShareTag(DWORD signature, DWORD targetSignature) {
    m_blocks.push_back(std::make_unique<CIccTagBlock>(signature, targetSignature, true));
    RebuildTagTable();
}

void CIccProfileGen::MakeDefaultPrinterProfile() {
    // Clears the tags but not the header, so the creator set by the constructor remains.
    DeleteContents();
    SetHeader(IccSignature("prtr"), IccSignature("RGB "), IccSignature("Lab "), 0);
    CDefaultPrinterSource source;
    SetLut8Tag(IccSignature("B2A0"), source);
}

void CIccProfileGen::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        Store(ar);
    else
        Load(ar);
}

void CIccProfileGen::Store(CArchive& ar) {
    const std::vector<IccTagEntry>& table = TagTable();
    uint64_t end = TableEnd(table.size());
    for (const IccTagEntry& entry : table) end = std::max(end, uint64_t(entry.offset) + entry.size);
    if (end > 0xFFFFFFFFu) throw CArchiveException(CArchiveException::generic);
    std::vector<BYTE> file(size_t(end), 0);

    IccHeader header = Header();
    header.size = DWORD(end);
    SwapHeader(&header);
    std::memcpy(file.data(), &header, kHeaderSize);
    Put32(file.data() + kHeaderSize, DWORD(table.size()));
    Swap32(file.data() + kHeaderSize);
    std::vector<IccTagEntry> entries(table);
    SwapTagTable(entries.data(), DWORD(entries.size()));
    if (!entries.empty()) std::memcpy(file.data() + kHeaderSize + 4, entries.data(), 12 * entries.size());

    // Each element goes to its own offset, so the order of the table does not matter.
    for (size_t i = 0; i < table.size() && i < m_blocks.size(); ++i) {
        const CIccTagBlock& block = *m_blocks[i];
        // A share has no bytes of its own; its range is filled by the block it resolves to.
        if (block.IsShared() || block.m_data.empty()) continue;
        const size_t size = std::min<size_t>(block.m_data.size(), table[i].size);
        BYTE* at = file.data() + table[i].offset;
        std::memcpy(at, block.m_data.data(), size);
        SwapTagData(at, size, ICC_TO_FILE);
    }
    ar.Write(file.data(), file.size());
}

void CIccProfileGen::Load(CArchive& ar) {
    std::vector<BYTE> file(kHeaderSize + 4);
    if (ar.Read(file.data(), file.size()) != file.size()) throw CArchiveException(CArchiveException::endOfFile);
    const uint64_t declared = LoadBig32(file.data());
    if (declared < file.size()) Damaged();
    // Checked before the allocation, so that a damaged size field cannot ask for more memory than
    // the archive can fill.
    if (declared - file.size() > ar.BytesLeft()) throw CArchiveException(CArchiveException::endOfFile);
    std::vector<BYTE> whole(static_cast<size_t>(declared));
    std::copy(file.begin(), file.end(), whole.begin());
    file.swap(whole);
    const size_t rest = file.size() - (kHeaderSize + 4);
    if (ar.Read(file.data() + kHeaderSize + 4, rest) != rest) throw CArchiveException(CArchiveException::endOfFile);

    // Header, table and the bounds of every element are checked by the colour library's reader.
    CIccProfile checked;
    if (!checked.Read(file.data(), file.size())) Damaged();
    std::vector<std::unique_ptr<CIccTagBlock>> blocks;
    const std::vector<IccTagEntry>& table = checked.TagTable();
    const uint64_t base = TableEnd(table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        const IccTagEntry& entry = table[i];
        const IccTagEntry* earlier = nullptr;
        // Entries with the same offset and size are one element, so the later one becomes a share
        // of the first and Store writes the data once.
        for (size_t j = 0; j < i && !earlier; ++j)
            if (table[j].offset == entry.offset && table[j].size == entry.size) earlier = &table[j];
        if (earlier) {
            auto shared = std::make_unique<CIccTagBlock>(entry.signature, earlier->signature, true);
            shared->m_offset = DWORD(entry.offset - base);
            shared->m_size = entry.size;
            blocks.push_back(std::move(shared));
            continue;
        }
        auto block = std::make_unique<CIccTagBlock>(entry.signature, entry.size);
        block->m_offset = DWORD(entry.offset - base);
        std::memcpy(block->m_data.data(), file.data() + entry.offset, entry.size);
        if (!SwapTagData(block->m_data.data(), block->m_data.size(), ICC_TO_HOST)) Damaged();
        blocks.push_back(std::move(block));
    }
    // Assigned only after every element was read and swapped, so a damaged file leaves the present
    // profile unchanged.
    Header() = checked.Header();
    TagTable() = table;
    m_blocks = std::move(blocks);
}

bool CIccProfileGen::OnSaveDocument(const char* path) {
    CSaveFile file;
    if (!file.Create(path)) return false;
    try {
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
        Serialize(ar);
        // Close flushes the archive into the file, so it has to come before Commit; an archive
        // exception on the way ends in Abort.
        ar.Close();
        file.Commit();
    } catch (const CException&) {
        file.Abort();
        return false;
    }
    return true;
}

bool CIccProfileGen::OnOpenDocument(const char* path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead)) return false;
    try {
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        Serialize(ar);
        ar.Close();
    } catch (const CException&) {
        return false;
    }
    return true;
}
