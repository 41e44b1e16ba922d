// CColorTransform: converts the rows of an image from its source colour space into the printer's inks,
// or, without a printer profile, into Lab. It uses a shared colour link from the link cache when the
// profiles allow one and a built-in row routine otherwise, and carries the images' extra channels (spot
// or additional inks) through: copied where the printer has room, dropped or zero-filled otherwise.
// Long rows and bands are converted on the process's worker pool; the bytes are those of one thread.
// Display rows go through a link of their own, to the monitor profile (or sRGB).
//
// The source profile's colour adaptation is copied when the transform is made: rows are adapted by
// that copy, so a profile edited meanwhile (on another thread) never reaches a running conversion. A
// changed adaptation takes effect in the next transform made from the profile.
#pragma once

#include "colormgmt/color_link_cache.h"
#include "platform/base/runtime_class.h"
#include "platform/base/win_types.h"
#include "platform/image/color_adapt.h"

#include <cstddef>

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
    // Display rows: count source pixels of inChannels bytes (RGB as B, G, R) to pixels of 3 bytes
    // (B, G, R) for the monitor. Window thread only.
    virtual void TransformDibRow(const BYTE* source, BYTE* output, int count);

    // rows rows of count pixels each, as TransformRow, the rows spread over the worker pool.
    void TransformBand(const BYTE* const* sources, BYTE* const* outputs, int rows, int count);

    int GetOutputChannelCount() const { return m_outChannels + m_outExtra; }
    // Paper white in the output format, GetOutputChannelCount() bytes (extra channels 0).
    void GetWhitePixel(BYTE* buffer) const;
    BOOL HasLink() const { return m_link != nullptr; }
    // Whether display rows have a link (built on the first display row).
    BOOL HasDisplayLink();

    int GetInFormat() const { return m_inFormat; }
    int GetInChannels() const { return m_inChannels; }
    int GetOutFormat() const { return m_outFormat; }
    int GetOutChannels() const { return m_outChannels; }
    int GetInExtra() const { return m_inExtra; }
    int GetOutExtra() const { return m_outExtra; }
    // The adaptation the rows get, as the source profile had it when the transform was made.
    const CColorAdapt& GetColorAdapt() const { return m_colorAdapt; }

private:
    using Routine = void (*)(const CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count);

    void SetFormats(const CImageProfile& source, const CProfileBase* printer, int noLink);
    void MakeLink(CImageProfile& source, const CProfileBase* printer, const CProfileBase* intermediate);
    // One thread's share of a row: count pixels from source to output.
    void TransformRange(const BYTE* source, BYTE* output, std::size_t count) const;
    void ConvertColor(const BYTE* in, BYTE* out, std::size_t count) const;
    void TransformStaged(const BYTE* source, BYTE* output, std::size_t count) const;
    // The adaptation's row operation for the source format.
    void DisplayRange(const BYTE* source, BYTE* output, std::size_t count);
    void PrepareDisplayLink();

    static Routine SelectRoutine(int inFormat, int inChannels, int outFormat, int outChannels);
    static void Copy(const CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count);
    static void ChannelCopy(const CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count);
    static void Spread(const CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count);
    static void RgbToCmyk(const CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count);
    static void CmykToRgb(const CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count);
    static void LabToRgb(const CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count);
    static void LabToCmyk(const CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count);
    static void RgbToLab(const CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count);
    static void RgbToCmykSpread(const CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count);
    static void LabToCmykSpread(const CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count);
    static void CmykToLab(const CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count);
    static void NColorToRgb(const CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count);
    static void NColorToLab(const CColorTransform& t, const BYTE* in, BYTE* out, std::size_t count);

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
    CColorAdapt m_colorAdapt;  // the source profile's, copied
    bool m_adapt = false;      // it changes rows of the source format

    // The display link's profiles, kept from the constructor; the link is built on first use.
    CColorLinkKey m_displayKey;
    bool m_displayTried = false;
    CMdlColorLink* m_displayLink = nullptr;  // from the cache, released to it
    Routine m_displayRoutine = nullptr;      // to RGB, without display link
};
