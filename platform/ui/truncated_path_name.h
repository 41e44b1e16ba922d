// SetTruncatedPathName: a path shown in a control of fixed width. A path that does not fit keeps its
// start and its last part and loses the middle ("/home/anna/…/Printer"); a last part that does not
// fit alone loses its start ("…inter").
#pragma once

#include "platform/base/cstring.h"

#include <functional>

class CWnd;

// The path shortened to width, measured by width of text.
CString TruncatePathName(const CString& path, int width, const std::function<int(const CString&)>& widthOf);
// Shows path in control, shortened to the control's width in its font.
void SetTruncatedPathName(CWnd* control, const char* path);
