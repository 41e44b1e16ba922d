// The TIFF export of a placed image, which registers itself at start-up: 1 written, -1 cancelled,
// 0 failed (it reports its own errors). Without it the export command is disabled.
#pragma once

class CPlacedImg;
class CWnd;

using ExportTiffFunction = int (*)(CPlacedImg* item, CWnd* parent);

void SetExportTiff(ExportTiffFunction exporter);
ExportTiffFunction GetExportTiff();
