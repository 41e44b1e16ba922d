/*
 * Reads an ICC file's header fields and description into the profile object, emptying it first so
 * that a failed load leaves no values of the previous file.
 */
#include "platform/color/profile_base.h"

#include "platform/color/icc_profile.h"

BOOL CProfileBase::LoadIccFile(const char* path) {
    None();
    CIccProfile profile;
    if (!path || !*path || !profile.ReadFile(path)) {
        m_error = ICC_ERROR_LOAD;
        return FALSE;
    }
    m_path = path;
    m_profileClass = profile.Header().deviceClass;
    m_colorSpace = profile.Header().colorSpace;
    m_renderingIntent = profile.Header().renderingIntent;
    std::vector<BYTE> element;
    // A missing description tag is no failure; the description then stays empty.
    if (profile.GetTagData(IccSignature("desc"), &element)) m_description = IccDescriptionText(element);
    return TRUE;
}

void CProfileBase::None() {
    m_path.Empty();
    m_error = 0;
    m_profileClass = 0;
    m_colorSpace = 0;
    m_renderingIntent = 0;
    m_description.Empty();
}
