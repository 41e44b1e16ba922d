// The exchange of lengths (1/1800 inch) with the edits of the option pages, shown in a display unit of
// the unit table. An edited flag per edit remembers text the operator typed since the value was last
// shown: loading keeps that text, saving reads it in the edit's current unit, and an untouched edit keeps
// the stored length exact. Unit index -1 means the table's current unit.
#pragma once

#include <optional>

class CDataExchange;
class CUnitTable;

// value rounded up to `decimals` decimals; a rest below 1e-9 of a step is ignored, so a value that
// is a whole number of steps up to binary noise stays as it is.
double RoundUpToDecimals(double value, int decimals);
// value rounded down the same way.
double RoundDownToDecimals(double value, int decimals);

// Saving: edited takes the edit's modified state; a modified edit must hold a number (16400, else the
// exchange fails), which becomes the length and is returned as typed. Loading: an edit marked edited
// keeps its text; otherwise it shows the length with the unit's decimals and is marked unmodified.
std::optional<double> ExchangeLength(CDataExchange* pDX, const CUnitTable& units, int nIDC, int& edited,
                                     int& length, int unit);
// The same, with the shown value rounded up to the unit's decimals (so a maximum never shows below itself).
std::optional<double> ExchangeRoundedLength(CDataExchange* pDX, const CUnitTable& units, int nIDC, int& edited,
                                            int& length, int unit);

// Saving only. minimum >= maximum: no upper bound, the length is raised to the minimum. Otherwise the
// value must lie within the bounds as shown (minimum rounded down, maximum rounded up to the unit's
// decimals), else message 61715 names them and the exchange fails; the length is then clamped to the
// exact bounds. A typed number is compared as typed, the stored length after its own rounding up.
void ValidateLengthRange(CDataExchange* pDX, const CUnitTable& units, int& length, int minimum, int maximum,
                         int unit, std::optional<double> typed = std::nullopt);
