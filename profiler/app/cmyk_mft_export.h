// The export of a CMYK input document's CMYK-to-RGB colour table to a file the user chooses.
#pragma once

class CCmykInputProfDoc;
class CWnd;

// Asks for the file ("CmykToRgb.mft" by default); a failed export is reported. 1 when written.
int ExportCmykMftAs(const CCmykInputProfDoc& doc, CWnd* parent);
