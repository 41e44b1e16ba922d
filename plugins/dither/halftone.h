// The halftone methods of the stand-in dither, one device row of one ink at a time: contone samples
// (0..4095) of job pixels, each widened to `scale` device pixels, into dots of a 1-bit row buffer.
#pragma once

#include <cstdint>
#include <vector>

// Serpentine Floyd-Steinberg with integer weights; the error is carried from row to row.
class ErrorDiffusion {
public:
    void Reset(int devicePixels);
    // Writes the dots of device columns [firstDevice, firstDevice + devicePixels) of one row.
    void Row(const std::uint16_t* contone, int scale, std::uint8_t* bits, int firstDevice, int deviceRow);

private:
    std::vector<int> m_current;  // error of this row, one spare cell on each side
    std::vector<int> m_next;
    int m_pixels = 0;
};

// An 8 x 8 Bayer matrix.
void OrderedRow(const std::uint16_t* contone, int scale, int devicePixels, std::uint8_t* bits, int firstDevice,
                int deviceRow);
