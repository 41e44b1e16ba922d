/*
 * Keeps a colour space record with its white point and valid flag, and moves them through an
 * archive as raw structure bytes, so the memory layout of both structures is also the stored
 * format.
 */
#include "profiler/engine/log_color_space.h"

#include <cstring>

#include "platform/base/archive.h"

IMPLEMENT_SERIAL(CLogColorSpace, CObject, VERSIONABLE_SCHEMA | 0)

CLogColorSpace::CLogColorSpace() {
    // Clears the members not set below as well, so no indeterminate bytes reach the archive.
    std::memset(&m_colorSpace, 0, sizeof m_colorSpace);
    m_colorSpace.lcsEndpoints.ciexyzRed.ciexyzX = 65535;
    m_colorSpace.lcsEndpoints.ciexyzGreen.ciexyzY = 65535;
    m_colorSpace.lcsEndpoints.ciexyzBlue.ciexyzZ = 65535;
    m_colorSpace.lcsGammaRed = m_colorSpace.lcsGammaGreen = m_colorSpace.lcsGammaBlue = 65536;
    m_white = {65536, 65536, 65536};
}

void CLogColorSpace::Set(const LOGCOLORSPACE& colorSpace, const CIEXYZ& white) {
    m_colorSpace = colorSpace;
    m_white = white;
    m_valid = 1;
}

void CLogColorSpace::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.Write(&m_colorSpace, sizeof m_colorSpace);
        ar.Write(&m_white, sizeof m_white);
        ar << unsigned(m_valid);
        return;
    }
    // Loading goes through locals that are assigned only after the last read, so a load that
    // throws leaves the object unchanged.
    LOGCOLORSPACE colorSpace;
    CIEXYZ white;
    unsigned valid;
    if (ar.Read(&colorSpace, sizeof colorSpace) != sizeof colorSpace || ar.Read(&white, sizeof white) != sizeof white)
        throw CArchiveException(CArchiveException::endOfFile);
    ar >> valid;
    m_colorSpace = colorSpace;
    m_white = white;
    m_valid = valid;
}
