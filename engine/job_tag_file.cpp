/*
 * Opens job files and reads and writes their small fixed chunks. A writer collects fields in a
 * buffer and saves them as one chunk; a reader checks the chunk's length once and then steps
 * through it, so both sides must name the fields in the same order. The object table lives for one
 * open file and translates between objects and chunk handles.
 */
#include "engine/job_tag_file.h"

#include <cstring>

// The first entry wins if an object was added twice.
int32_t CJobObjectTable::HandleOf(const void* object) const {
    for (const Entry& e : m_entries)
        if (e.object == object)
            return e.handle;
    return 0;
}

void* CJobObjectTable::ObjectAt(int32_t handle) const {
    // Zero is what HandleOf gives for an unlisted object, so such a reference resolves to null.
    if (handle == 0)
        return nullptr;
    for (const Entry& e : m_entries)
        if (e.handle == handle)
            return const_cast<void*>(e.object);
    return nullptr;
}

int CJobTagFile::OpenForLoad(const char* path, CImpLibMgr* importerManager) {
    m_importerManager = importerManager;
    // Handles belong to one file, so entries left from an earlier one would resolve to the wrong
    // objects.
    m_table.RemoveAll();
    return CTagFile::OpenForLoad(path, JOB_FILE_TYPE, JOB_FILE_VERSION, 0);
}

int CJobTagFile::OpenForSave(const char* path) {
    m_table.RemoveAll();
    return CTagFile::OpenForSave(path, JOB_FILE_TYPE, JOB_FILE_VERSION);
}

int CJobTagFile::Fail(int code) {
    SetError(code);
    return 0;
}

int CJobTagFile::SaveRect(const CRect& r) {
    return ChunkWriter().I32(r.left).I32(r.top).I32(r.right).I32(r.bottom).Save(*this, TAG_RECTANGLE);
}

int CJobTagFile::SavePoint(const CPoint& p) { return ChunkWriter().I32(p.x).I32(p.y).Save(*this, TAG_POINT); }

// The rectangle is written only after tag and length have passed, so a failure leaves it
// unchanged.
int CJobTagFile::LoadRect(CRect* r) {
    if (NextTag().tag != TAG_RECTANGLE)
        return Fail();
    ChunkReader data(*this, 16);
    if (!data)
        return 0;
    r->left = data.I32();
    r->top = data.I32();
    r->right = data.I32();
    r->bottom = data.I32();
    return 1;
}

int CJobTagFile::LoadPoint(CPoint* p) {
    if (NextTag().tag != TAG_POINT)
        return Fail();
    ChunkReader data(*this, 8);
    if (!data)
        return 0;
    p->x = data.I32();
    p->y = data.I32();
    return 1;
}

int CJobTagFile::LoadListEnd() { return NextTag().tag == TAG_LISTEND ? 1 : Fail(); }

ChunkWriter& ChunkWriter::U32(uint32_t v) {
    for (int i = 0; i < 4; ++i)
        m_data.push_back(uint8_t(v >> (8 * i)));
    return *this;
}

// Keeps the low 16 bits only: 0x12345 is stored as 0x2345.
ChunkWriter& ChunkWriter::U16(uint32_t v) {
    m_data.push_back(uint8_t(v));
    m_data.push_back(uint8_t(v >> 8));
    return *this;
}

ChunkWriter& ChunkWriter::F64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    U32(uint32_t(bits));
    return U32(uint32_t(bits >> 32));
}

int ChunkWriter::Save(CTagFile& file, uint32_t tag) const {
    return file.Save(CTag(tag, uint32_t(m_data.size())), m_data.empty() ? nullptr : m_data.data());
}

// Does not check the length again: the reads on one reader must not add up to more than the size
// given to its constructor.
uint32_t ChunkReader::U32() {
    const uint8_t* p = m_data + m_at;
    m_at += 4;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t ChunkReader::U16() {
    const uint8_t* p = m_data + m_at;
    m_at += 2;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

double ChunkReader::F64() {
    // The low half is read in its own statement because the order of two U32 calls within one
    // expression is not fixed.
    const uint64_t lo = U32();
    const uint64_t bits = lo | uint64_t(U32()) << 32;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
