// CJobSizePage: the options page of the job's width and height (each automatic, -1, or within the
// device's bounds) and its margins, in a display unit per group.
#pragma once

#include "dialogs/options_page.h"

#include <functional>

class CUnitTable;

class CJobSizePage : public COptionsPage {
public:
    CJobSizePage(const CUnitTable& units, const COptionsValues& values);
    void Store(COptionsValues& values) const override;

    int m_width = -1, m_height = -1;
    int m_marginX = 0, m_marginY = 0;
    int m_minWidth = 0, m_maxWidth = 0, m_minHeight = 0, m_maxHeight = 0;  // no height bound when equal
    int m_widthAuto = 0, m_heightAuto = 0;
    int m_unitWidth = 0, m_unitHeight = 0, m_unitMargin = 0;
    int m_editedWidth = 0, m_editedHeight = 0, m_editedMarginX = 0, m_editedMarginY = 0;
    // The medium's width and length in 1/1800 inch; empty when the device reports no media size.
    std::function<bool(int& width, int& length)> m_mediaSize;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

private:
    void OnWidthAuto();
    void OnHeightAuto();
    void OnMediaSize();
    void OnUnitChange(int combo, int& unit);
    // Every length edit's edited flag from its modified state, then the members shown.
    void Show();
    void RefreshEditedFlags();

    const CUnitTable& m_units;
};
