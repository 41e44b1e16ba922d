// Row writers: one per image of a print. A writer takes the image's rows in order, mirrors and sharpens
// them as the device asks, separates them into the device's logical inks (CInkConverter) straight into
// the dither's contone planes and has the dither write them into the driver's row buffers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "output/sharpen_filter.h"

class CDitherInstance;
class CInkConverter;
class CJetDevice;
class CProgress;

class CImageRowWriter {
public:
    CImageRowWriter(CJetDevice* device, int left, int width, int height, int bytesPerPixel);
    virtual ~CImageRowWriter();
    CImageRowWriter(const CImageRowWriter&) = delete;
    CImageRowWriter& operator=(const CImageRowWriter&) = delete;

    // Announces the writer's work (3 units per 16 rows of 16 pixels) when there is a progress object.
    void SetProgress(CProgress* progress);
    virtual int Begin();
    virtual void End();
    // 1 on success; 0 when the row could not be written (error set) or the progress object asked to stop.
    int PushRow(const std::uint8_t* row, int outputRow);
    int GetError() const { return m_error; }
    void FreeMirrorBuffer() { m_mirrorBuffer.clear(); m_mirrorBuffer.shrink_to_fit(); }
    int GetWidth() const { return m_width; }

protected:
    virtual int WriteRow(int outputRow, const std::uint8_t* row) = 0;
    // Has the dither write the contone planes into output row outputRow.
    int DitherRow(int outputRow);
    // Fills m_planes with the dither's contone buffers.
    void FetchPlanes();

    std::unique_ptr<CDitherInstance> m_dither;
    CJetDevice* m_device;
    CSharpenFilter m_sharpen;
    int m_lastOutputRow = 0;
    int m_rowsNotWritten = 0;
    int m_left;
    int m_width;
    int m_imageWidth;
    int m_height;
    int m_rowsPushed = 0;
    std::vector<std::uint8_t> m_mirrorBuffer;
    int m_bytesPerPixel;
    int m_error = 0;
    CProgress* m_progress = nullptr;
    int m_begun = 0;
    std::unique_ptr<CInkConverter> m_converter;
    std::vector<std::uint16_t*> m_planes;
    int m_inkCount;
};

// Pixels that carry every logical ink, one byte each.
class CInkRowWriter : public CImageRowWriter {
public:
    CInkRowWriter(int bytesPerPixel, CJetDevice* device, int left, int width, int height)
        : CImageRowWriter(device, left, width, height, bytesPerPixel) {}

protected:
    int WriteRow(int outputRow, const std::uint8_t* row) override;
};

// One byte per pixel into one device ink (0 cyan, 1 magenta, 2 yellow, 3 black).
class CSingleInkRowWriter : public CImageRowWriter {
public:
    CSingleInkRowWriter(int ink, CJetDevice* device, int left, int width, int height)
        : CImageRowWriter(device, left, width, height, 1), m_ink(ink) {}

protected:
    int WriteRow(int outputRow, const std::uint8_t* row) override;

private:
    int m_ink;
};
