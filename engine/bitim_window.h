// CBitimWindow: the bitmap as the job sees it: the crop's size after rotation, the output size and the
// integer ratios (output extent over cropped extent) that map output pixels to source pixels.
#pragma once

#include "engine/cropped_bitim.h"

class CBitimWindow : public CCroppedBitim {
public:
    CBitimWindow() = default;
    CBitimWindow(CImpLib* importer, const CString& fileName, const CBitimParmsDescr* options);
    CBitimWindow(const CBitimWindow& other);
    CBitimWindow& operator=(const CBitimWindow&) = delete;

    // Makes the bitmap anew, as the constructor does: output size = cropped size.
    BOOL Create(CImpLib* importer, const CString& fileName, const CBitimParmsDescr* options);

    // The crop's extents (the bitmap's when not cropped), exchanged at 90 and 270 degrees.
    int GetRotatedWidth() const;
    int GetRotatedHeight() const;

    void SetCrop(int enable, const CRect& rect);
    // The crop rectangle in source pixels; returns the crop flag.
    int GetCrop(CRect* out) const;
    // The output size turns with the image between upright and sideways.
    void SetRotation(int degrees);
    void SetOutputSize(int cx, int cy);
    void Scale(double factor);
    int ChangeOptions(const CBitimParmsDescr* newOptions);

    // Output pixels to source pixels relative to the crop, in output orientation, each edge widened to
    // the pixel it touches. 0 without a valid bitmap (out untouched), else 1.
    int MapRectToPixels(const CRect& in, CRect* out) const;

    int GetCroppedWidth() const { return m_croppedWidth; }
    int GetCroppedHeight() const { return m_croppedHeight; }
    int GetOutputWidth() const { return m_outputWidth; }
    int GetOutputHeight() const { return m_outputHeight; }
    int GetNumX() const { return m_numX; }
    int GetNumY() const { return m_numY; }
    int GetDenX() const { return m_denX; }
    int GetDenY() const { return m_denY; }

private:
    // New cropped size; the output keeps its scale.
    void UpdateSizes();

    int m_croppedWidth = 0, m_croppedHeight = 0;
    int m_outputWidth = 0, m_outputHeight = 0;
    int m_numX = 1, m_numY = 1;
    int m_denX = 1, m_denY = 1;
};
