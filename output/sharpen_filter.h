// CSharpenFilter: three-row sharpening with one row of delay. Each row comes out one push later; the
// flush (a null push) gives the last row. Border pixels are replicated; the first and the last row stand
// in for their missing neighbours.
#pragma once

#include <cstdint>
#include <vector>

class CSharpenFilter {
public:
    CSharpenFilter(int width, int bytesPerPixel);

    // Enabling makes fresh zeroed buffers; in every case the row count starts again.
    void Init(int enable);
    int IsEnabled() const { return m_enabled; }
    // The row itself when disabled; else the sharpened previous row, or null.
    const std::uint8_t* PushRow(const std::uint8_t* row);

private:
    int m_rowsSeen = -1;
    int m_enabled = 0;
    int m_width;
    int m_rowBytes;
    std::uint8_t* m_previous = nullptr;
    std::uint8_t* m_current = nullptr;
    std::uint8_t* m_next = nullptr;
    std::vector<std::uint8_t> m_output;
    std::vector<std::uint8_t> m_buffers[3];
    int m_pending = 0;
    int m_bytesPerPixel;
};
