// The framework's insertion formatting: "%1" to "%9" in a text are replaced by the inserts given
// (not printf); any other "%" is kept as it stands.
#pragma once

#include "platform/base/cstring.h"

#include <initializer_list>

CString AfxFormatStrings(const CString& format, std::initializer_list<CString> inserts);
// The string id from the process resource chain, formatted with one or two inserts.
void AfxFormatString1(CString& out, unsigned id, const char* insert1);
void AfxFormatString2(CString& out, unsigned id, const char* insert1, const char* insert2);
