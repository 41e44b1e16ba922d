// The colour adaptation value: creation, copies and the active flag.
#include "platform/image/color_adapt.h"

CColorAdapt::CColorAdapt() = default;
CColorAdapt::CColorAdapt(const CColorAdapt& other) = default;
CColorAdapt& CColorAdapt::operator=(const CColorAdapt& other) = default;
CColorAdapt::~CColorAdapt() = default;
