// COptionsPage: a page of the options sheet. It takes its members from the options values when the
// sheet is built and gives them back after OK; in between it only shows, converts and checks them.
#pragma once

#include "platform/ui/property_page.h"

struct COptionsValues;

class COptionsPage : public CPropertyPage {
public:
    using CPropertyPage::CPropertyPage;
    virtual void Store(COptionsValues& values) const = 0;
};
