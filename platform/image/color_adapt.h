// CColorAdapt: the colour adaptation of one image (brightness and contrast, colour balance, gradation),
// held by the image's source profile. A new adaptation is not in effect: rows pass through unchanged
// until it is made active. Copies are independent values.
#pragma once

#include "platform/base/win_types.h"

class CColorAdapt {
public:
    CColorAdapt();
    CColorAdapt(const CColorAdapt& other);
    CColorAdapt& operator=(const CColorAdapt& other);
    virtual ~CColorAdapt();

    // Whether the adaptation is in effect for the rows of its image.
    BOOL IsActive() const { return m_active; }
    void SetActive(BOOL active) { m_active = active ? TRUE : FALSE; }

private:
    BOOL m_active = FALSE;
};
