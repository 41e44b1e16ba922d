// CObject and CRuntimeClass: runtime class records, a registry from class names to factories, and the
// DECLARE_/IMPLEMENT_ DYNAMIC, DYNCREATE and SERIAL macros. IMPLEMENT_SERIAL needs archive.h.
#pragma once

#include <cstdint>

class CArchive;
class CObject;

// Or'ed into a class's schema: files with another schema number load, and the object's Serialize asks
// CArchive::GetObjectSchema for the number in the file.
constexpr unsigned VERSIONABLE_SCHEMA = 0x80000000u;
// Schema of classes that cannot be archived (DYNAMIC and DYNCREATE).
constexpr unsigned NOT_SERIAL_SCHEMA = 0xFFFFu;

struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    unsigned m_wSchema;
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    // A new object, or null when the class has no factory.
    CObject* CreateObject() const;
    bool IsDerivedFrom(const CRuntimeClass* base) const;
    bool IsSerializable() const { return (m_wSchema & ~VERSIONABLE_SCHEMA) != NOT_SERIAL_SCHEMA; }

    // The registered class of that exact (case-sensitive) name, or null.
    static const CRuntimeClass* FromName(const char* className);

    // Class record of archives: WORD schema, WORD name length, the name's bytes.
    void Store(CArchive& ar) const;
    // Reads a class record; null when the name is unknown or 64 bytes or longer.
    static const CRuntimeClass* Load(CArchive& ar, unsigned* schema);
};

// Registers a class when its translation unit is initialised (one per IMPLEMENT_ macro).
struct AFX_CLASSINIT {
    explicit AFX_CLASSINIT(const CRuntimeClass* runtimeClass);
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual void Serialize(CArchive& ar);

    bool IsSerializable() const { return GetRuntimeClass()->IsSerializable(); }
    bool IsKindOf(const CRuntimeClass* runtimeClass) const { return GetRuntimeClass()->IsDerivedFrom(runtimeClass); }

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                    \
public:                                                \
    static const CRuntimeClass class##class_name;      \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name)  \
    DECLARE_DYNCREATE(class_name)   \
    friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                              \
    const CRuntimeClass class_name::class##class_name = {                                                 \
        #class_name, int(sizeof(class_name)), unsigned(wSchema), pfnNew, RUNTIME_CLASS(base_class_name)}; \
    const CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }       \
    static const AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name));

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, NOT_SERIAL_SCHEMA, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)        \
    CObject* class_name::CreateObject() { return new class_name; } \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, NOT_SERIAL_SCHEMA, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                      \
    CObject* class_name::CreateObject() { return new class_name; }                                  \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject)          \
    CArchive& operator>>(CArchive& ar, class_name*& pOb) {                                          \
        pOb = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));                   \
        return ar;                                                                                  \
    }
