// Reading a scanned target into the scan document of a scanner profile: the grid laid out by the
// target's description, filled from a picture file or from a scanner's picture, and accepted when
// it is plausible against the target's nominal colours (or when the operator takes it anyway).
#pragma once

#include <memory>

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

class CColArrGrid;
class CPackedDib;
class CRgbColorGridDoc;
class CWnd;

// A mean deviation from the nominal colours at which the operator is asked whether to take a scan.
inline constexpr DWORD kImplausibleScanDeviation = 20480;

// An empty grid laid out by the description resource of chart gridDescId; null when it has none.
std::unique_ptr<CColArrGrid> MakeTargetGrid(DWORD gridDescId);
// TRUE when the loaded grid is near its nominal colours or the operator takes it anyway.
BOOL CheckScanPlausible(const CColArrGrid& grid, CWnd* parent);

// Lets the operator pick a scanned target file (starting at fileName when given) and loads it into
// grid; the chosen path goes to pathOut. FALSE on cancel, an unreadable file (reported) or an
// implausible scan not taken.
BOOL ImportGridFromTiff(CColArrGrid& grid, CWnd* parent, const char* fileName, CString& pathOut);
// A scanned target file as the scan document's grid, its path kept; the document is unchanged on FALSE.
BOOL ImportScannedFile(CRgbColorGridDoc& scan, DWORD gridDescId, CWnd* parent);
// Reads and checks a scanner's picture for grid (errors reported).
BOOL CheckScannedDib(const CPackedDib& image, CColArrGrid& grid, CWnd* parent);
// A scanner's picture as the scan document's grid, with no path; the document is unchanged on FALSE.
BOOL ImportScannedDib(const CPackedDib& image, CRgbColorGridDoc& scan, DWORD gridDescId, CWnd* parent);
