/*
 * Saves and loads documents made of a header and one owned data object, which for slot documents
 * is an array of further objects. Serialize writes the header and then the object; on loading,
 * CheckData decides whether the object is of the right kind. Damage is reported by throwing
 * CArchiveException, which OnOpenDocument turns into an emptied document and a false result.
 * Saving goes through a file that replaces the target only on Commit.
 */
#include "profiler/engine/desc_doc.h"

#include <cstring>

#include "platform/base/archive.h"
#include "platform/base/file.h"

IMPLEMENT_SERIAL(CDescDoc, CObject, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CSlotArray, CObject, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CSlotDoc, CDescDoc, VERSIONABLE_SCHEMA | 0)

namespace {

[[noreturn]] void Damaged() { throw CArchiveException(CArchiveException::generic); }

}  // namespace

bool IsSafeFileStem(const CString& name) {
    const char* text = name;
    const size_t length = std::strlen(text);
    // Only the whole names "." and ".." are refused; "a..b" passes.
    if (length == 0 || length > 200 || std::strcmp(text, ".") == 0 || std::strcmp(text, "..") == 0) return false;
    for (size_t i = 0; i < length; ++i) {
        // Unsigned, so that bytes from 0x80 up are not taken for negative values and refused as
        // control characters.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

CDescDoc::CDescDoc() = default;
CDescDoc::~CDescDoc() = default;

BOOL CDescDoc::OnNewDocument() {
    DeleteContents();
    m_modified = false;
    return TRUE;
}

// The profile name, the description and the modified flag are kept.
void CDescDoc::DeleteContents() {
    m_headerValue = 1;
    for (WORD& size : m_sizes) size = 0;
    m_blackPercent = 100;
    m_data.reset();
}

bool CDescDoc::SetProfileName(const CString& name) {
    if (!IsSafeFileStem(name)) return false;
    m_profileName = name;
    return true;
}

void CDescDoc::SetClutSizes(unsigned fromCmyk, unsigned toCmyk, unsigned preview, unsigned gamut, unsigned scanner,
                            unsigned monitor) {
    // Stored by name because the parameter order differs from the enum, where gamut precedes
    // preview and monitor precedes scanner. The casts keep the low 16 bits.
    m_sizes[kFromCmyk] = WORD(fromCmyk);
    m_sizes[kToCmyk] = WORD(toCmyk);
    m_sizes[kPreview] = WORD(preview);
    m_sizes[kGamut] = WORD(gamut);
    m_sizes[kScanner] = WORD(scanner);
    m_sizes[kMonitor] = WORD(monitor);
}

void CDescDoc::GetClutSizes(unsigned* fromCmyk, unsigned* toCmyk, unsigned* preview, unsigned* gamut,
                            unsigned* scanner, unsigned* monitor) const {
    *fromCmyk = m_sizes[kFromCmyk];
    *toCmyk = m_sizes[kToCmyk];
    *preview = m_sizes[kPreview];
    *gamut = m_sizes[kGamut];
    *scanner = m_sizes[kScanner];
    *monitor = m_sizes[kMonitor];
}

void CDescDoc::SerializeHeader(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << unsigned(kVersion) << unsigned(m_headerValue) << m_profileName << m_description;
        // Sizes are written in enum order, so reordering Size would change the file layout.
        for (WORD size : m_sizes) ar << size;
        ar << m_blackPercent;
        return;
    }
    unsigned version = 0, value = 0;
    CString name, description;
    ar >> version >> value >> name >> description;
    if (version < 1 || version > kVersion) Damaged();
    // An empty name is a document not yet named; any other must stay inside the profile folders.
    if (!name.IsEmpty() && !IsSafeFileStem(name)) Damaged();
    // Members are assigned only after the last read, so a truncated header leaves them unchanged.
    WORD sizes[kSizes], black = 0;
    for (WORD& size : sizes) ar >> size;
    ar >> black;
    m_loadedVersion = version;
    m_headerValue = value;
    m_profileName = name;
    m_description = description;
    for (int s = 0; s < kSizes; ++s) m_sizes[s] = sizes[s];
    m_blackPercent = black;
}

void CDescDoc::Serialize(CArchive& ar) {
    SerializeHeader(ar);
    if (ar.IsStoring()) {
        ar.WriteObject(m_data.get());
        return;
    }
    // The archive may deliver an object of another class here, so CheckData must run before a
    // typed getter is used.
    m_data.reset(ar.ReadObject(nullptr));
    CheckData();
}

bool CDescDoc::OnSaveDocument(const char* path) {
    CSaveFile file;
    if (!file.Create(path)) return false;
    try {
        // Without the flush on destruction, a failed save does not write again while the exception
        // unwinds; Close has to be called explicitly.
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
        Serialize(ar);
        ar.Close();
        // Must follow Close, which writes out what the archive still buffers.
        file.Commit();
    } catch (const CException&) {
        file.Abort();
        return false;
    }
    m_modified = false;
    return true;
}

bool CDescDoc::OnOpenDocument(const char* path) {
    CFile file;
    // A file that cannot be opened leaves the present document as it was.
    if (!file.Open(path, CFile::modeRead)) return false;
    DeleteContents();
    try {
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        Serialize(ar);
        ar.Close();
    } catch (const CException&) {
        DeleteContents();
        return false;
    }
    m_modified = false;
    return true;
}

void CSlotArray::Set(size_t index, std::unique_ptr<CObject> object) {
    // The object is owned by the parameter, so one meant for an index past the limit is deleted on
    // return.
    if (index >= kMaxSlots) return;
    // Setting slot 5 of an empty array makes six slots, the first five null.
    if (index >= m_slots.size()) m_slots.resize(index + 1);
    m_slots[index] = std::move(object);
}

void CSlotArray::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(m_slots.size());
        for (const auto& slot : m_slots) ar.WriteObject(slot.get());
        return;
    }
    const uint64_t count = ar.ReadCount();
    // Checked before the vector is sized from it.
    if (count > kMaxSlots) Damaged();
    std::vector<std::unique_ptr<CObject>> slots(static_cast<size_t>(count));
    for (auto& slot : slots) {
        slot.reset(ar.ReadObject(nullptr));
        for (const auto& other : slots)
            if (&other != &slot && other && other.get() == slot.get()) {
                // Two slots now own the same object; releasing one keeps the unwinding from
                // deleting it twice.
                slot.release();
                Damaged();
            }
    }
    m_slots.swap(slots);
}

BOOL CSlotDoc::OnNewDocument() {
    if (!CDescDoc::OnNewDocument()) return FALSE;
    m_data = std::make_unique<CSlotArray>();
    return TRUE;
}

void CSlotDoc::DeleteContents() { CDescDoc::DeleteContents(); }

CSlotArray* CSlotDoc::Slots() const { return static_cast<CSlotArray*>(m_data.get()); }

CObject* CSlotDoc::GetSlot(size_t index) const { return Slots() ? Slots()->Get(index) : nullptr; }

void CSlotDoc::SetSlot(size_t index, std::unique_ptr<CObject> object) {
    // The array is missing after DeleteContents or before OnNewDocument, so it is made on demand.
    if (!m_data) m_data = std::make_unique<CSlotArray>();
    Slots()->Set(index, std::move(object));
}

void CSlotDoc::CheckData() {
    // Unlike the other data documents, a slot document without its array is refused.
    if (!m_data || !m_data->IsKindOf(RUNTIME_CLASS(CSlotArray))) Damaged();
}

void CSlotDoc::RequireSlot(size_t index, const CRuntimeClass* cls, bool required) const {
    CObject* slot = GetSlot(index);
    if (!slot) {
        if (required) Damaged();
        return;
    }
    // With a null cls, a filled slot is refused whatever it holds.
    if (!cls || !slot->IsKindOf(cls)) Damaged();
}
