// CImageInfoPage: the job page of a job's information sheet: the number of sheets and their size,
// or for a sheet of unlimited length the used width and length, and the job's distinct images.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/property_page.h"

#include <vector>

class CUnitTable;

class CImageInfoPage : public CPropertyPage {
public:
    // Sizes in 1/1800 inch; sheets 0 for an unlimited sheet. The table is not owned.
    CImageInfoPage(int sheets, int width, int length, int images, std::vector<CString> names, const CUnitTable& units);

protected:
    BOOL OnInitDialog() override;

private:
    int m_sheets, m_width, m_length, m_images;
    std::vector<CString> m_names;
    const CUnitTable& m_units;
};
