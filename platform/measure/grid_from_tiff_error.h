// The message of an error code of reading a scanned chart (RgbFromBitim and the grid loaders).
#pragma once

class CWnd;

// Shows the text of code (a RgbFromBitimError, or any other non-zero code) with a warning icon.
void ReportGridFromTiffError(CWnd* parent, int code);
