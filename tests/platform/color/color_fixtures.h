// Profiles for the colour tests, made with lcms2: sRGB, a Lab identity, a CMYK printer with a small
// gamut, a six-colour printer and a CMYK input profile that connects through RGB; and a runner for
// lcms2's transicc, the reference the link results are compared with.
#pragma once

#include <array>
#include <string>
#include <vector>

void WriteSrgbProfile(const std::string& path);
void WriteLabIdentityProfile(const std::string& path);
// A 'prtr' CMYK/Lab LUT profile over a subtractive model whose primaries are desaturated.
void WriteCmykPrinterProfile(const std::string& path);
// A 'prtr' 6CLR/Lab LUT profile.
void WriteSixColorProfile(const std::string& path);
// A 'scnr' CMYK profile whose connection space is "RGB ": A2B0 maps CMYK to the RGB of the
// Neugebauer model over the given corner colours (2 × 2 × 2 × 3 bytes, cyan slowest).
void WriteCmykToRgbInputProfile(const std::string& path, const unsigned char* corners);

// The model behind WriteCmykPrinterProfile: CMYK fractions 0..1 to Lab.
std::array<double, 3> PrinterModelLab(double c, double m, double y, double k);

// Runs transicc with the arguments, one input line per entry; the numbers of each output line.
std::vector<std::vector<double>> RunTransicc(const std::vector<std::string>& arguments,
                                             const std::vector<std::string>& inputLines);
