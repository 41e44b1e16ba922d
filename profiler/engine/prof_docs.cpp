/*
 * Implements the profile documents, which hold their profile, measurements and settings in
 * numbered slots and their progress as flags in m_state. Slot 0 is the profile; the derived
 * classes give the other slots their meaning. Generate picks its source by the flags, fills the
 * profile and records success in m_state.generated, after which further calls only refresh text
 * tags. SetChanged clears that flag, so a change to the source data must pass through it to cause
 * a rebuild. Writing files is a separate step that uses whatever the profile holds.
 */
#include "profiler/engine/prof_docs.h"

#include <cstring>
#include <string>

#include "platform/base/archive.h"
#include "platform/base/paths.h"
#include "platform/color/icc_profile.h"
#include "platform/media/media_store.h"
#include "profiler/engine/cmyk_output_profile.h"
#include "profiler/engine/col_arr.h"
#include "profiler/engine/col_arr_grid.h"
#include "profiler/engine/data_docs.h"
#include "profiler/engine/gamma_fit.h"
#include "profiler/engine/icc_profile_gen.h"
#include "profiler/engine/log_color_space.h"
#include "profiler/engine/monitor_profile.h"
#include "profiler/engine/prof_user_parms.h"
#include "profiler/engine/ps_render_dict.h"
#include "profiler/engine/scanner_profile.h"

IMPLEMENT_SERIAL(CProfDoc, CSlotDoc, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CGridXYZProfDoc, CProfDoc, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(COutputProfDoc, CGridXYZProfDoc, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CScannerProfDoc, CGridXYZProfDoc, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CMonitorProfDoc, CProfDoc, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CCmykInputProfDoc, CProfDoc, VERSIONABLE_SCHEMA | 0)

namespace {

// An empty slot and a slot holding another type both give null, so one test by the caller covers
// both.
template <class T>
T* SlotAs(const CSlotDoc& doc, size_t index) {
    CObject* slot = doc.GetSlot(index);
    return dynamic_cast<T*>(slot);
}

CString Path(const CString& folder, const CString& name, const char* extension) {
    // The extension is appended, not substituted: a name such as a.b becomes a.b.icm.
    const std::string file = std::string(static_cast<const char*>(name)) + extension;
    return BuildFileName(folder, file.c_str());
}

}  // namespace

// CProfDoc

BOOL CProfDoc::OnNewDocument() {
    if (!CSlotDoc::OnNewDocument()) return FALSE;
    // Each derived class calls its base first and then adds its own slots, so slot 0 is filled
    // before the others.
    SetSlot(0, std::make_unique<CIccProfileGen>());
    return TRUE;
}

void CProfDoc::DeleteContents() {
    CSlotDoc::DeleteContents();
    // Resets all flags together, so that Generate cannot take the emptied document for a finished
    // one.
    m_state = ProfDocState();
}

void CProfDoc::Serialize(CArchive& ar) {
    CSlotDoc::Serialize(ar);
    if (ar.IsStoring()) {
        // The state is stored as raw bytes, so the layout of ProfDocState is part of the file
        // format: reordering, adding or resizing its fields makes existing documents unreadable or
        // misread.
        ar.Write(&m_state, sizeof m_state);
        return;
    }
    // Reading into a local keeps m_state unchanged when the archive ends early and the exception
    // is thrown.
    ProfDocState state;
    if (ar.Read(&state, sizeof state) != sizeof state) throw CArchiveException(CArchiveException::endOfFile);
    m_state = state;
}

void CProfDoc::CheckData() {
    CSlotDoc::CheckData();
    RequireSlot(0, RUNTIME_CLASS(CIccProfileGen), true);
    // A null class is passed for a slot that the document type does not fill.
    RequireSlot(3, nullptr, false);
}

CIccProfileGen* CProfDoc::GetProfile() const { return SlotAs<CIccProfileGen>(*this, 0); }

// The base class has no source data to build from; each concrete document overrides this.
BOOL CProfDoc::Generate(CProgress*, CProgress*) { return FALSE; }

BOOL CProfDoc::WriteIcc() { return WriteIccToFolder(m_iccFolder); }

BOOL CProfDoc::WriteIccToFolder(const char* folder) {
    CIccProfileGen* profile = GetProfile();
    // The name is tested before it becomes part of a path, so a refused name creates no file.
    if (!profile || !IsSafeFileStem(m_profileName)) return FALSE;
    return profile->OnSaveDocument(Path(folder, m_profileName, ".icm")) ? TRUE : FALSE;
}

// Only the flag is dropped; the old tags stay in the profile until the next Generate replaces
// them.
void CProfDoc::SetChanged() {
    m_state.generated = 0;
    SetModifiedFlag();
}

// Lets an edited description reach a finished profile without rebuilding its tables. The result is
// TRUE even when there is no profile to update.
BOOL CProfDoc::RefreshDescription() {
    if (CIccProfileGen* profile = GetProfile()) profile->SetDescTag(m_description);
    return TRUE;
}

// CGridXYZProfDoc

BOOL CGridXYZProfDoc::OnNewDocument() {
    if (!CProfDoc::OnNewDocument()) return FALSE;
    SetSlot(1, std::make_unique<CXyzColorGridDoc>());
    return TRUE;
}

// Generate in the derived documents ignores the XYZ grid until this flag is set, so call it once
// the measurements are in place.
void CGridXYZProfDoc::SetGridMeasured() {
    m_state.measured = 1;
    SetChanged();
}

// Null means either no grid document in slot 1 or a document without a grid.
CColArrGrid* CGridXYZProfDoc::GetXyzGrid() const {
    CXyzColorGridDoc* doc = SlotAs<CXyzColorGridDoc>(*this, 1);
    return doc ? doc->GetGrid() : nullptr;
}

void CGridXYZProfDoc::CheckData() {
    CProfDoc::CheckData();
    RequireSlot(1, RUNTIME_CLASS(CXyzColorGridDoc), false);
}

// COutputProfDoc

BOOL COutputProfDoc::OnNewDocument() {
    if (!CGridXYZProfDoc::OnNewDocument()) return FALSE;
    SetSlot(4, std::make_unique<CProfUserParms>());
    return TRUE;
}

void COutputProfDoc::Serialize(CArchive& ar) {
    CGridXYZProfDoc::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_mediaRecord;
        return;
    }
    // Cleared first, so that a version 1 archive, which has no media record, does not leave the
    // previous one in place.
    m_mediaRecord = "";
    if (GetLoadedVersion() > 1) ar >> m_mediaRecord;
    // An archive without user parameters gets default ones.
    if (!GetSlot(4)) SetSlot(4, std::make_unique<CProfUserParms>());
}

void COutputProfDoc::CheckData() {
    CGridXYZProfDoc::CheckData();
    RequireSlot(2, nullptr, false);
    RequireSlot(4, RUNTIME_CLASS(CProfUserParms), false);
}

void COutputProfDoc::SetMediaRecord(const CString& name) {
    m_mediaRecord = name;
    m_description = DescRecordToDesc(name);
    // The generated flag is deliberately left alone: the record affects only text tags here, and
    // Generate rewrites those for a finished profile.
    SetModifiedFlag();
}

BOOL COutputProfDoc::Generate(CProgress* progress, CProgress* second) {
    CIccProfileGen* profile = GetProfile();
    if (!profile) return FALSE;
    // The tables are current, but description and media record may have changed since, so just
    // these two tags are written again.
    if (m_state.generated) {
        profile->SetDescTag(m_description);
        profile->SetTextTag(IccSignature("Tqz1"), m_mediaRecord);
        return TRUE;
    }
    CColArrGrid* grid = GetXyzGrid();
    BOOL result = FALSE;
    if (m_state.measured && grid) {
        CProfUserParms* parms = SlotAs<CProfUserParms>(*this, 4);
        // Stands in when slot 4 holds no parameters.
        const CProfUserParms defaults;
        result = GenCmykOutputProfile(*profile, m_sizes[kFromCmyk], m_sizes[kToCmyk], m_sizes[kGamut], m_sizes[kPreview],
                                      *grid, m_description, m_blackPercent, parms ? *parms : defaults, m_mediaRecord,
                                      progress, second)
                     ? TRUE
                     : FALSE;
    }
    // A failure, including missing measurements, leaves the flag at 0, so the next call tries
    // again from the start.
    m_state.generated = result ? 1 : 0;
    return result;
}

BOOL COutputProfDoc::WriteCrd() {
    if (!IsSafeFileStem(m_profileName) || !GetProfile()) return FALSE;
    // The rendering dictionary is derived from the profile's present contents, so Generate has to
    // come before this.
    return WritePsRenderDict(*GetProfile(), Path(m_crdFolder, m_profileName, ".ps")) ? TRUE : FALSE;
}

BOOL COutputProfDoc::WriteIcc() {
    const CColArrGrid* grid = GetXyzGrid();
    // Only a four-channel grid gets a PostScript rendering dictionary; for others that part counts
    // as done.
    const bool fourInks = grid && grid->GetDesc() && grid->GetDesc()->GetChannels() == 4;
    const BOOL crd = fourInks ? WriteCrd() : TRUE;
    // The profile is written even when the dictionary failed, but the result is TRUE only if both
    // succeeded.
    const BOOL icc = CProfDoc::WriteIcc();
    return crd && icc ? TRUE : FALSE;
}

// CScannerProfDoc

BOOL CScannerProfDoc::OnNewDocument() {
    if (!CGridXYZProfDoc::OnNewDocument()) return FALSE;
    SetSlot(2, std::make_unique<CRgbColorGridDoc>());
    SetSlot(5, std::make_unique<CLogColorSpaceDoc>());
    return TRUE;
}

void CScannerProfDoc::CheckData() {
    CGridXYZProfDoc::CheckData();
    RequireSlot(2, RUNTIME_CLASS(CRgbColorGridDoc), false);
    RequireSlot(4, nullptr, false);
    RequireSlot(5, RUNTIME_CLASS(CLogColorSpaceDoc), false);
}

// Clearing the other two flags means that a return to measured mode needs both SetGridMeasured and
// SetTargetScanned again.
void CScannerProfDoc::SetPrimariesMode() {
    m_state.primaries = 1;
    m_state.measured = 0;
    m_state.target = 0;
    SetChanged();
}

// Leaves the measured flag as it is, since the XYZ grid and the scan can arrive in either order.
void CScannerProfDoc::SetTargetScanned() {
    m_state.target = 1;
    m_state.primaries = 0;
    SetChanged();
}

// The two grids are compared patch by patch, so they must have the same layout id. A true result
// also guarantees that both documents and both grids exist; DeriveColorSpace and Generate
// dereference them on that ground alone.
bool CScannerProfDoc::GridsMatch() const {
    const CXyzColorGridDoc* xyz = SlotAs<CXyzColorGridDoc>(*this, 1);
    const CRgbColorGridDoc* rgb = SlotAs<CRgbColorGridDoc>(*this, 2);
    if (!xyz || !rgb || !xyz->GetGrid() || !rgb->GetGrid() || !rgb->GetGrid()->GetDesc()) return false;
    return xyz->GetGridDescId() == rgb->GetGrid()->GetDesc()->GetId();
}

void CScannerProfDoc::DeriveColorSpace() {
    // In primaries mode slot 5 holds the given colour space, which a fit must not overwrite.
    if (m_state.primaries || !m_state.measured || !m_state.target || !GridsMatch()) return;
    LOGCOLORSPACE colorSpace{};
    CIEXYZ white{};
    // A failed fit returns before slot 5 is touched, so the colour space already there survives.
    if (!GammaFit(*GetXyzGrid(), *SlotAs<CRgbColorGridDoc>(*this, 2)->GetGrid(), &colorSpace, &white)) return;
    if (!GetSlot(5)) SetSlot(5, std::make_unique<CLogColorSpaceDoc>());
    SlotAs<CLogColorSpaceDoc>(*this, 5)->SetColorSpace(colorSpace, white);
}

BOOL CScannerProfDoc::Generate(CProgress* progress, CProgress*) {
    CIccProfileGen* profile = GetProfile();
    if (!profile) return FALSE;
    if (m_state.generated) return RefreshDescription();
    BOOL result = FALSE;
    const CLogColorSpaceDoc* space = SlotAs<CLogColorSpaceDoc>(*this, 5);
    // Primaries take precedence over measurements. Without a colour space in slot 5 the result
    // stays FALSE; there is no fallback to the grids.
    if (m_state.primaries) {
        if (space && space->GetColorSpace())
            result = GenScannerLcsProfile(*profile, m_description, space->GetColorSpace()->m_colorSpace,
                                          space->GetColorSpace()->m_white);
    } else if (m_state.measured && m_state.target && GridsMatch()) {
        WORD white[3] = {0, 0, 0};
        // Patch 0 of the XYZ grid supplies the white.
        GetXyzGrid()->GetColorAt(0, white);
        result = GenScannerProfile(*profile, m_sizes[kScanner], m_description, *GetXyzGrid(),
                                   *SlotAs<CRgbColorGridDoc>(*this, 2)->GetGrid(), white, progress);
    }
    m_state.generated = result ? 1 : 0;
    return result;
}

// CMonitorProfDoc

BOOL CMonitorProfDoc::OnNewDocument() {
    if (!CProfDoc::OnNewDocument()) return FALSE;
    SetSlot(1, std::make_unique<CMonitorColorsDoc>());
    SetSlot(5, std::make_unique<CLogColorSpaceDoc>());
    return TRUE;
}

void CMonitorProfDoc::CheckData() {
    CProfDoc::CheckData();
    RequireSlot(1, RUNTIME_CLASS(CMonitorColorsDoc), false);
    RequireSlot(2, nullptr, false);
    RequireSlot(4, nullptr, false);
    RequireSlot(5, RUNTIME_CLASS(CLogColorSpaceDoc), false);
}

void CMonitorProfDoc::SetPrimariesMode() {
    m_state.primaries = 1;
    m_state.measured = 0;
    SetChanged();
}

// Primaries and measured mode exclude each other, so each setter clears the other's flag and
// forces a rebuild.
void CMonitorProfDoc::SetMeasuredMode() {
    m_state.measured = 1;
    m_state.primaries = 0;
    SetChanged();
}

void CMonitorProfDoc::DeriveColorSpace() {
    const CMonitorColorsDoc* colors = SlotAs<CMonitorColorsDoc>(*this, 1);
    // Unlike the scanner's version this does not ask for the measured flag: the cube's own data is
    // enough for a fit.
    if (m_state.primaries || !colors || !colors->HasData()) return;
    LOGCOLORSPACE colorSpace{};
    CIEXYZ white{};
    colors->GetCube()->FitColorSpace(&colorSpace, &white);
    if (!GetSlot(5)) SetSlot(5, std::make_unique<CLogColorSpaceDoc>());
    SlotAs<CLogColorSpaceDoc>(*this, 5)->SetColorSpace(colorSpace, white);
}

BOOL CMonitorProfDoc::Generate(CProgress*, CProgress*) {
    CIccProfileGen* profile = GetProfile();
    if (!profile) return FALSE;
    if (m_state.generated) return RefreshDescription();
    BOOL result = FALSE;
    const CLogColorSpaceDoc* space = SlotAs<CLogColorSpaceDoc>(*this, 5);
    const CMonitorColorsDoc* colors = SlotAs<CMonitorColorsDoc>(*this, 1);
    if (m_state.primaries) {
        if (space && space->GetColorSpace()) {
            const CIEXYZ& w = space->GetColorSpace()->m_white;
            // GenMonitorLcsProfile takes the white as three consecutive values in the order X, Y,
            // Z.
            const LONG white[3] = {w.ciexyzX, w.ciexyzY, w.ciexyzZ};
            result = GenMonitorLcsProfile(*profile, m_description, space->GetColorSpace()->m_colorSpace, white);
        }
    } else if (m_state.measured && colors && colors->GetCube()) {
        // The colour space is fitted afresh from the cube inside this call, so slot 5 plays no
        // part in measured mode.
        result = GenMonitorLabProfile(*profile, m_sizes[kMonitor], m_description, *colors->GetCube());
    }
    m_state.generated = result ? 1 : 0;
    return result;
}

// CCmykInputProfDoc

BOOL CCmykInputProfDoc::OnNewDocument() {
    if (!CProfDoc::OnNewDocument()) return FALSE;
    SetSlot(2, std::make_unique<CPrinterColArr>());
    return TRUE;
}

void CCmykInputProfDoc::CheckData() {
    CProfDoc::CheckData();
    RequireSlot(1, nullptr, false);
    RequireSlot(2, RUNTIME_CLASS(CPrinterColArr), false);
    RequireSlot(4, nullptr, false);
    RequireSlot(5, nullptr, false);
}

// In this document the target flag stands for the corner colours in slot 2; Generate refuses to
// build until it is set.
void CCmykInputProfDoc::SetCornersDefined() {
    m_state.target = 1;
    SetChanged();
}

BOOL CCmykInputProfDoc::Generate(CProgress*, CProgress*) {
    CIccProfileGen* profile = GetProfile();
    if (!profile) return FALSE;
    if (m_state.generated) return RefreshDescription();
    const CPrinterColArr* corners = SlotAs<CPrinterColArr>(*this, 2);
    const BOOL result = m_state.target && corners ? GenCmykInputProfile(*profile, m_description, *corners) : FALSE;
    m_state.generated = result ? 1 : 0;
    return result;
}

// Works from the corner colours alone: neither the flags nor the profile are consulted, so an
// export is possible before Generate.
BOOL CCmykInputProfDoc::ExportMft(const char* path) const {
    const CPrinterColArr* corners = SlotAs<CPrinterColArr>(*this, 2);
    return corners && ExportCmykMft(path, *corners) ? TRUE : FALSE;
}
