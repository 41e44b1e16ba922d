// The numbers of the primaries dialogs: chromaticities and gamma slider positions to the primaries'
// XYZ, the von Kries white adaptation in cone space, the LOGCOLORSPACE record in 16.16 both ways,
// the D50 toggle and the preview matrices. Pure functions; a false result changes no output.
#pragma once

#include "platform/base/matrix3.h"
#include "platform/base/win_color_types.h"

// Red x, y, green x, y, blue x, y, white x, y.
enum { PRIM_RED_X = 0, PRIM_WHITE_X = 6, PRIM_CHROMA_COUNT = 8 };

struct CPrimariesValues {
    double xy[PRIM_CHROMA_COUNT] = {0.636, 0.321, 0.194, 0.705, 0.142, 0.057, 0.328, 0.337};
    int positions[3] = {0, 0, 0};  // gamma slider positions of red, green, blue
};

inline constexpr int kGammaPositionMax = 10000;
inline constexpr CIEXYZ kD50Fixed = {63190, 65536, 54061};
inline constexpr double kD50[3] = {0.9642, 1.0, 0.8249};

// floor(v × 65536 + 0.5), held within the 32-bit range (a non-finite value gives 0).
LONG ToFixed16(double v);
// 5^(position / 10000).
double GammaOfPosition(int position);
// floor(10000 ln g / ln 5 + 0.5), held within ±10000 (a gamma of 0 or below gives -10000).
int PositionOfGamma(double gamma);
// Gammas the edits take: 0.2 to 5 inclusive.
bool IsGammaInRange(double gamma);
// The slider position after a scroll code (line ±200, page ±2000, thumb to thumbPos), held within
// ±10000; false for codes that move nothing.
bool ScrollGammaPosition(int position, unsigned code, int thumbPos, int* result);
// The diagram's thousandths of a chromaticity (toward zero) and back.
int ToDiagram(double v);
double FromDiagram(int v);

// Every y > 0, every x >= 0, every x + y <= 1, all finite, primaries not on one line (so the system
// of ComputeMatrix has one solution) and a white not on an edge of their triangle (so every primary
// keeps a colour and their XYZ matrix can be inverted).
bool ArePrimariesValid(const CPrimariesValues& values);

// The XYZ of red, green and blue (rows of primaries) whose sum is the white of Y 1, and the three
// gammas; false for values that are not valid.
bool ComputeMatrix(const CPrimariesValues& values, CMatrix3* primaries, double gammas[3]);
// Adapts the rows of primaries from their sum (given out in sourceWhite when asked for) to the
// target white (D50 when null) by von Kries scaling in the Hunt-Pointer-Estevez cone space; false
// when a cone response of either white is 0 or the result is not finite.
bool AdaptToWhite(CMatrix3* primaries, const double* targetWhite, double* sourceWhite = nullptr);

// Values to record: the D50-adapted primaries and the gammas in 16.16, the device white (the
// primaries' sum) in 16.16. Only the endpoints and gammas of the record are written.
bool BuildColorSpace(const CPrimariesValues& values, LOGCOLORSPACE* record, CIEXYZ* white);
// Record to values: the primaries adapted from D50 to white, their chromaticities and that of their
// sum, the positions of the gammas. A record whose primaries cannot be adapted keeps them as they
// stand; a primary of X + Y + Z = 0 gets (0, 0).
void LoadColorSpaceValues(const LOGCOLORSPACE& record, const CIEXYZ& white, CPrimariesValues* values);
bool IsD50(const CIEXYZ& white);

// The D50 box: d50 says whether the white was D50 until now, savedWhite the white in force when it
// is not. Stores the current white into savedWhite when leaving the off state, takes on as the flag and
// reloads the values for the white that is now in force. Values that are not valid keep their
// primaries; only the white chromaticity follows.
void ToggleD50(CPrimariesValues* values, int* d50, CIEXYZ* savedWhite, bool on);

// Preview matrices, rows as primaries (rgb × matrix): picture RGB in the input profile to monitor RGB
// of the edited primaries (profile × inverse(monitor)), with the edited gammas inverted as outputs;
// and scanner RGB of the edited primaries to monitor RGB (scanner × inverse of the monitor profile),
// with the edited gammas as inputs. False when the values are not valid or a matrix is singular.
bool MonitorPreviewMatrix(const CPrimariesValues& values, const CMatrix3& profileMatrix, CMatrix3* combined,
                          double outputGammas[3]);
bool ScannerPreviewMatrix(const CPrimariesValues& values, const CMatrix3& inverseMonitorMatrix, CMatrix3* combined,
                          double inputGammas[3]);
