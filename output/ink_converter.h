// Ink separation: converters turn a row of interleaved 8-bit ink values into the 16-bit contone planes of
// the dither, through the density curves, with a total ink limit or an ink shift, and optionally after a
// row filter (black enhancement). The printer device chooses one per row writer (CJetDevice::CreateConverter).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CDensities;

class CInkConverter {
public:
    CInkConverter(int flag, int inkCount) : m_flag(flag), m_inkCount(inkCount) {}
    virtual ~CInkConverter() = default;

    // count pixels of inkCount bytes into planes[0..inkCount-1]; advances the plane pointers.
    virtual void Convert(const std::uint8_t* row, std::uint16_t** planes, int count) = 0;
    // A one-byte-per-pixel row into the plane of one ink; the plane pointers stay as they are.
    virtual void ConvertInk(int ink, const std::uint8_t* row, std::uint16_t** planes, int count) = 0;

    int GetFlag() const { return m_flag; }
    int GetInkCount() const { return m_inkCount; }

protected:
    int m_flag;
    int m_inkCount;
};

// The curves of a converter, each the output part of a 270-word record (index = input value). A document
// with fewer curves than needed gives the default linear curve for the missing ones.
class CCurveSet {
public:
    CCurveSet(const CDensities& densities, int count, bool wrap);
    const std::uint16_t* operator[](int k) const { return m_curves[k]; }
    int size() const { return static_cast<int>(m_curves.size()); }

private:
    std::vector<const std::uint16_t*> m_curves;
};

class CInkLimitConverter : public CInkConverter {
public:
    // flag non-zero: the limit applies to the 8-bit values before the curves (256..1020); else to the
    // curve outputs (4096..16380).
    CInkLimitConverter(const CDensities& densities, int colourLimit, int flag);
    void Convert(const std::uint8_t* row, std::uint16_t** planes, int count) override;
    void ConvertInk(int ink, const std::uint8_t* row, std::uint16_t** planes, int count) override;

    int GetColourLimit() const { return m_colourLimit; }

protected:
    CCurveSet m_curves;
    int m_colourLimit;
};

// Moves half the excess over the limit from cyan, magenta and yellow into black, on the 8-bit values.
class CInkShiftConverter : public CInkLimitConverter {
public:
    // colourLimit in the 8-bit scale (256..1020).
    CInkShiftConverter(const CDensities& densities, int colourLimit);
    void Convert(const std::uint8_t* row, std::uint16_t** planes, int count) override;
};

// Every ink through its own curve; ink k takes curve k modulo the number of curves.
class CChannelLookup : public CInkConverter {
public:
    CChannelLookup(int inkCount, const CDensities& densities);
    void Convert(const std::uint8_t* row, std::uint16_t** planes, int count) override;
    void ConvertInk(int ink, const std::uint8_t* row, std::uint16_t** planes, int count) override;

private:
    CCurveSet m_curves;
};

class CInkRowFilter {
public:
    explicit CInkRowFilter(int inkCount) : m_inkCount(inkCount) {}
    virtual ~CInkRowFilter() = default;
    // count pixels from source to destination, which may be the same row.
    virtual void Apply(const std::uint8_t* source, std::uint8_t* destination, int count) = 0;

protected:
    int m_inkCount;
};

// Dark black (above the threshold) raises cyan and magenta to their minimums.
class CBlackEnhancer : public CInkRowFilter {
public:
    CBlackEnhancer(int inkCount, int black, int cyan, int magenta);
    void Apply(const std::uint8_t* source, std::uint8_t* destination, int count) override;

private:
    int m_blackThreshold;
    int m_cyanMinimum;
    int m_magentaMinimum;
};

class CConverterChain : public CInkConverter {
public:
    // width: the widest row that will be converted.
    CConverterChain(int width, std::unique_ptr<CInkRowFilter> filter, std::unique_ptr<CInkConverter> converter);
    void Convert(const std::uint8_t* row, std::uint16_t** planes, int count) override;
    // The row as a full pixel with the other inks 0, through the filter and the converter.
    void ConvertInk(int ink, const std::uint8_t* row, std::uint16_t** planes, int count) override;

private:
    std::vector<std::uint8_t> m_work;
    std::vector<std::uint16_t*> m_planes;  // ConvertInk's own copy of the plane pointers
    int m_width;
    std::unique_ptr<CInkRowFilter> m_filter;
    std::unique_ptr<CInkConverter> m_converter;
};
