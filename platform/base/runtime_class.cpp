// The class registry and the class records of archives.
#include "platform/base/runtime_class.h"

#include "platform/base/archive.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

struct Registry {
    std::mutex lock;
    // The transparent comparison lets FromName search by string_view without building a
    // std::string.
    std::map<std::string, const CRuntimeClass*, std::less<>> classes;
};

// Created on first use, because class records register during static initialization, whose order
// across source files is not fixed.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

constexpr std::size_t kMaxClassName = 64;

}  // namespace

// The null pointers leave the root class without a create function or a base, which ends the walk
// in IsDerivedFrom.
const CRuntimeClass CObject::classCObject = {"CObject", int(sizeof(CObject)), NOT_SERIAL_SCHEMA, nullptr, nullptr};
static const AFX_CLASSINIT _init_CObject(&CObject::classCObject);

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

void CObject::Serialize(CArchive&) {}

AFX_CLASSINIT::AFX_CLASSINIT(const CRuntimeClass* runtimeClass) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    // Only the pointer is stored, so the record must outlive its use through the registry. If a
    // name is registered twice, emplace keeps the first.
    registry.classes.emplace(runtimeClass->m_lpszClassName, runtimeClass);
}

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    // The walk starts at the class itself, so a class counts as derived from itself.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base) return true;
    return false;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* className) {
    if (!className) return nullptr;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    auto it = registry.classes.find(std::string_view(className));
    return it == registry.classes.end() ? nullptr : it->second;
}

void CRuntimeClass::Store(CArchive& ar) const {
    std::size_t length = std::strlen(m_lpszClassName);
    // The name follows its length without a terminator; Load adds one after reading.
    ar << WORD(m_wSchema & 0xFFFF) << WORD(length);
    ar.Write(m_lpszClassName, length);
}

const CRuntimeClass* CRuntimeClass::Load(CArchive& ar, unsigned* schema) {
    WORD fileSchema = 0, length = 0;
    ar >> fileSchema >> length;
    // Set before the name is checked, so the caller gets the schema even when the result is null.
    if (schema) *schema = fileSchema;
    char name[kMaxClassName];
    // The longest name accepted is 63 characters, leaving room for the terminator; a short read
    // also gives null.
    if (length >= kMaxClassName || ar.Read(name, length) != length) return nullptr;
    name[length] = '\0';
    return FromName(name);
}
