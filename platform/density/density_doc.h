// CDensityDoc: a density file, the description of the printer's ink behaviour and its density curves.
// The file is a tagged chunk file of type "DENS" (docs/formats/density.md): a description text, then one
// chunk with the curves.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"
#include "platform/density/densities.h"

class CDensityDoc {
public:
    static constexpr std::uint32_t kFileType = 0x534E4544;  // "DENS"
    static constexpr std::uint32_t kVersion = 0x10000;
    static constexpr std::uint32_t kCurvesTag = 0x44430001;

    // Reads the file; on failure the document is left as it was and the error is the tag file's code
    // (501..508).
    BOOL Open(const char* path);
    // Only the description.
    BOOL LoadHeader(const char* path);
    // Written to a temporary file and renamed over the old one.
    BOOL Save(const char* path);
    // No description, no curves.
    void Clear();

    const CString& GetDescription() const { return m_description; }
    void SetDescription(const char* text) { m_description = text ? text : ""; }
    CDensities& GetDensities() { return m_densities; }
    const CDensities& GetDensities() const { return m_densities; }
    int GetError() const { return m_error; }

private:
    BOOL Load(const char* path, bool curves);

    CString m_description;
    CDensities m_densities;
    int m_error = 0;
};
