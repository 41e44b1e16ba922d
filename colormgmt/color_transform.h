// CColorTransform: converts the rows of an image from its source colour space into the printer's inks,
// or, without a printer profile, into Lab. It uses a shared colour link from the link cache when the
// profiles allow one and a built-in row routine otherwise, and carries the images' extra channels (spot
// or additional inks) through: copied where the printer has room, dropped or zero-filled otherwise.
#pragma once

#include "platform/base/runtime_class.h"
#include "platform/base/win_types.h"

#include <cstddef>
#include <vector>

class CImageProfile;
class CMdlColorLink;
class CProfileBase;

class CColorTransform : public CObject {
    DECLARE_DYNAMIC(CColorTransform)

public:
    // printer and intermediate may be null. Without printer the rows come out as Lab (L 0..255, a and b
    // 128 for 0); with noLink and without printer they stay in the source's colour space. noLink: no
    // colour link, the built-in routines only.
    CColorTransform(CImageProfile* source, const CProfileBase* printer, const CProfileBase* intermediate,
                    int noLink);
    ~CColorTransform() override;
    CColorTransform(const CColorTransform&) = delete;
    CColorTransform& operator=(const CColorTransform&) = delete;

    // count pixels of inChannels + inExtra bytes to pixels of GetOutputChannelCount() bytes.
    virtual void TransformRow(const BYTE* source, BYTE* output, int count);
    // Display rows of 3 bytes per pixel (B, G, R).
    virtual void TransformDibRow(const BYTE* source, BYTE* output, int count);

    int GetOutputChannelCount() const { return m_outChannels + m_outExtra; }
    // Paper white in the output format, GetOutputChannelCount() bytes (extra channels 0).
    void GetWhitePixel(BYTE* buffer) const;
    BOOL HasLink() const { return m_link != nullptr; }

    int GetInFormat() const { return m_inFormat; }
    int GetInChannels() const { return m_inChannels; }
    int GetOutFormat() const { return m_outFormat; }
    int GetOutChannels() const { return m_outChannels; }
    int GetInExtra() const { return m_inExtra; }
    int GetOutExtra() const { return m_outExtra; }

private:
    using Routine = void (*)(CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count);

    void SetFormats(const CImageProfile& source, const CProfileBase* printer, int noLink);
    void MakeLink(CImageProfile& source, const CProfileBase* printer, const CProfileBase* intermediate);
    void ConvertColor(const BYTE* in, BYTE* out, std::size_t count);
    void TransformStaged(const BYTE* source, BYTE* output, std::size_t count);

    static Routine SelectRoutine(int inFormat, int inChannels, int outFormat, int outChannels);
    static void Copy(CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count);
    static void ChannelCopy(CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count);
    static void Spread(CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count);
    static void RgbToCmyk(CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count);
    static void CmykToRgb(CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count);
    static void LabToRgb(CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count);
    static void LabToCmyk(CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count);
    static void RgbToLab(CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count);
    static void RgbToCmykSpread(CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count);
    static void LabToCmykSpread(CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count);
    static void CmykToLab(CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count);
    static void NColorToRgb(CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count);
    static void NColorToLab(CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count);

    int m_inChannels = 3;
    int m_outChannels = 3;
    CMdlColorLink* m_link = nullptr;  // from the cache, released to it
    int m_inFormat = 4;
    int m_outFormat = 4;
    Routine m_routine = nullptr;
    int m_inExtra = 0;
    int m_outExtra = 0;
    int m_carried = 0;
    int m_inExtraDropped = 0;
    int m_outExtraZeroed = 0;

    // Work rows of kChunk pixels: the colour part of the source, the colour result, and two for the
    // routines that convert in two steps. Sized once; the row loops never allocate.
    std::vector<BYTE> m_inWork, m_outWork, m_stepA, m_stepB;
};
