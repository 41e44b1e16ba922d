// An image of bytes held in memory, for the tests of what reads images row by row.
#pragma once

#include "engine/abst_img.h"

#include <utility>
#include <vector>

// An image of bytes held in memory, read by the resampler through GetSourceRow.
class MemoryImg : public CAbstImg {
public:
    // The pixel vector must hold width * height * channels bytes, rows packed without padding,
    // because GetSourceRow computes its offsets from these numbers and does not check the vector's
    // size.
    MemoryImg(int width, int height, int channels, std::vector<BYTE> pixels)
        : m_width(width), m_height(height), m_channels(channels), m_pixels(std::move(pixels)) {}

    // The width is reported and the read counted even when the row is refused, so m_reads includes
    // failed attempts.
    const BYTE* GetSourceRow(int row, int* width) override {
        if (width)
            *width = m_width;
        ++m_reads;
        if (row < 0 || row >= m_height || row == m_failRow)
            return nullptr;
        // Widening row first keeps the whole product in size_t. Row 2 of a 3 pixel, 4 channel
        // image starts at byte 24. The pointer refers to this object's own storage.
        return m_pixels.data() + std::size_t(row) * m_width * m_channels;
    }
    int GetSourceRowChannels() const override { return m_channels; }
    int Save(CTagFile&, int) override { return 0; }
    int Load(CTagFile&) override { return 0; }
    std::unique_ptr<CAbstImg> Clone() const override { return nullptr; }
    CString GetSourceName() const override { return "memory"; }
    std::unique_ptr<CAbstImg> CloneCropped(const CRect&) const override { return nullptr; }
    void GetCroppedSize(CSize* out) const override { *out = CSize(m_width, m_height); }
    void GetSourceSize(CSize* out) const override { *out = CSize(m_width, m_height); }
    void GetSize(CSize* out) const override { *out = CSize(m_width, m_height); }
    int BeginRender(const CProfileBase*, int) override { return 1; }
    void EndRender() override {}
    const BYTE* GetRenderRow(int) override { return nullptr; }
    int IsValid() const override { return 1; }
    double GetScaleX() const override { return 1; }
    double GetScaleY() const override { return 1; }
    void SetRotation(int) override {}
    int GetRotation() const override { return 0; }

    // Set to a valid row to make that read fail; -1 matches no row that passes the range check.
    int m_failRow = -1;
    int m_reads = 0;

private:
    int m_width, m_height, m_channels;
    std::vector<BYTE> m_pixels;
};
