/*
 * Gives the single data object of a document a typed face: a colour grid, a monitor cube or a
 * colour space. The object is owned by the base class as a plain CObject, and the getters cast it
 * without a check. That holds because the setters here store the right class and CheckData refuses
 * a wrong one after loading.
 */
#include "profiler/engine/data_docs.h"

#include "platform/base/archive.h"
#include "profiler/engine/col_arr.h"
#include "profiler/engine/col_arr_grid.h"
#include "profiler/engine/log_color_space.h"

IMPLEMENT_SERIAL(CXyzColorGridDoc, CDescDoc, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CRgbColorGridDoc, CDescDoc, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CMonitorColorsDoc, CDescDoc, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CLogColorSpaceDoc, CDescDoc, VERSIONABLE_SCHEMA | 0)

namespace {

// The data object must be absent or of the class.
void RequireClass(const CObject* data, const CRuntimeClass* cls) {
    // Null passes, since a document may be stored before it has data.
    if (data && !data->IsKindOf(cls)) throw CArchiveException(CArchiveException::badClass);
}

}  // namespace

BOOL CXyzColorGridDoc::HasData() const { return GetGrid() && GetGrid()->IsValid(); }
// SetDataObject of the base takes an object of whatever class, so a caller using it must pass a
// CColArrGrid or this cast is invalid.
CColArrGrid* CXyzColorGridDoc::GetGrid() const { return static_cast<CColArrGrid*>(m_data.get()); }
void CXyzColorGridDoc::SetData(std::unique_ptr<CColArrGrid> grid) {
    // This also resets the table sizes to 0 and the black percentage to 100, so set those after
    // the grid.
    DeleteContents();
    m_data = std::move(grid);
    SetModifiedFlag();
}
DWORD CXyzColorGridDoc::GetGridDescId() const {
    return GetGrid() && GetGrid()->GetDesc() ? GetGrid()->GetDesc()->GetId() : 0;
}
void CXyzColorGridDoc::CheckData() { RequireClass(m_data.get(), RUNTIME_CLASS(CColArrGrid)); }

BOOL CRgbColorGridDoc::HasData() const { return GetGrid() && GetGrid()->IsValid(); }
CColArrGrid* CRgbColorGridDoc::GetGrid() const { return static_cast<CColArrGrid*>(m_data.get()); }
void CRgbColorGridDoc::SetData(std::unique_ptr<CColArrGrid> grid) {
    // The override below runs here and clears m_sourcePath, so the path must be set after the
    // grid.
    DeleteContents();
    m_data = std::move(grid);
    SetModifiedFlag();
}
void CRgbColorGridDoc::DeleteContents() {
    m_sourcePath = "";
    CDescDoc::DeleteContents();
}
void CRgbColorGridDoc::Serialize(CArchive& ar) {
    CDescDoc::Serialize(ar);
    // The path follows the header and data object; loading must keep that order.
    if (ar.IsStoring())
        ar << m_sourcePath;
    else
        ar >> m_sourcePath;
}
void CRgbColorGridDoc::CheckData() { RequireClass(m_data.get(), RUNTIME_CLASS(CColArrGrid)); }

BOOL CMonitorColorsDoc::HasData() const { return GetCube() && GetCube()->IsValid(); }
CColArrMonitor* CMonitorColorsDoc::GetCube() const { return static_cast<CColArrMonitor*>(m_data.get()); }
void CMonitorColorsDoc::CreateData(int n) {
    // Built empty and then sized, because the constructor taking n would fill in nominal colours
    // and mark the cube valid. HasData stays false until the cube is marked valid.
    auto cube = std::make_unique<CColArrMonitor>();
    cube->Create(DWORD(n));
    m_data = std::move(cube);
}
void CMonitorColorsDoc::CheckData() { RequireClass(m_data.get(), RUNTIME_CLASS(CColArrMonitor)); }

BOOL CLogColorSpaceDoc::HasData() const { return GetColorSpace() && GetColorSpace()->IsValid(); }
CLogColorSpace* CLogColorSpaceDoc::GetColorSpace() const { return static_cast<CLogColorSpace*>(m_data.get()); }
void CLogColorSpaceDoc::SetColorSpace(const LOGCOLORSPACE& colorSpace, const CIEXYZ& white) {
    // An existing object is updated in place, so pointers from GetColorSpace stay good.
    if (!m_data) m_data = std::make_unique<CLogColorSpace>();
    GetColorSpace()->Set(colorSpace, white);
}
void CLogColorSpaceDoc::CreateDefault() {
    if (m_data) return;
    auto space = std::make_unique<CLogColorSpace>();
    CIEXYZTRIPLE& e = space->m_colorSpace.lcsEndpoints;
    // The values count 65536 as 1.0, as the white's Y shows. The Y parts of the primaries add up
    // to it within rounding: 19133 + 42796 + 3606 = 65535.
    e.ciexyzRed = {35044, 19133, 1652};
    e.ciexyzGreen = {19661, 42796, 7711};
    e.ciexyzBlue = {8454, 3606, 44643};
    space->m_colorSpace.lcsGammaRed = space->m_colorSpace.lcsGammaGreen = space->m_colorSpace.lcsGammaBlue = 0x20000;
    space->m_white = {63189, 65536, 54060};
    m_data = std::move(space);
}
void CLogColorSpaceDoc::CheckData() { RequireClass(m_data.get(), RUNTIME_CLASS(CLogColorSpace)); }
