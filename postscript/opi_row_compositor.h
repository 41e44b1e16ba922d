// COpiRowCompositor: builds the output rows of a PostScript image while it renders: white, then the OPI
// images' rows at their places, then the document's row over them.
#pragma once

#include "platform/base/win_types.h"

#include <vector>

class CCombiBitim;

class COpiRowCompositor {
public:
    explicit COpiRowCompositor(CCombiBitim& owner);

    // Output row r (device row r + output top); null when an OPI image or the document fails.
    const BYTE* BuildRow(int r);

    int GetWidth() const { return m_width; }
    int GetDocWidth() const { return m_docWidth; }
    int GetDocOffset() const { return m_docOffset; }
    int GetChannels() const { return m_channels; }
    const BYTE* GetWhitePixel() const { return m_white.data(); }

private:
    void FillWhite();

    CCombiBitim& m_owner;
    std::vector<BYTE> m_row;
    int m_width = 0;
    // The part of the output the document covers: its width, and where it starts against the output's
    // left edge (negative when the document starts left of it).
    int m_docWidth = 0;
    int m_docOffset = 0;
    int m_channels = 0;
    std::vector<BYTE> m_white;
};
