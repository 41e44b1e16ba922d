/*
 * Stores and loads a version and a rendering intent; the loaded version is read only to step past
 * it.
 */
#include "profiler/engine/prof_user_parms.h"

#include "platform/base/archive.h"

IMPLEMENT_SERIAL(CProfUserParms, CObject, VERSIONABLE_SCHEMA | 0)

void CProfUserParms::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << unsigned(m_version) << unsigned(m_renderingIntent);
        return;
    }
    unsigned version, intent;
    ar >> version >> intent;
    m_renderingIntent = intent;
}
