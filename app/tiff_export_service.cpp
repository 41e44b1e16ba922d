/*
 * Keeps one process-wide exporter function, null until one is set.
 */
#include "app/tiff_export_service.h"

namespace {
ExportTiffFunction g_exporter = nullptr;
}

void SetExportTiff(ExportTiffFunction exporter) { g_exporter = exporter; }
ExportTiffFunction GetExportTiff() { return g_exporter; }
