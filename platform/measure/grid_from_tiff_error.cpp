/*
 * Turns a numeric result of reading a scanned chart into a warning box, with one string for each
 * known error and a general string for other codes.
 */
#include "platform/measure/grid_from_tiff_error.h"

#include "platform/base/cstring.h"
#include "platform/base/message_service.h"
#include "platform/base/res_chain.h"
#include "platform/base/res_format.h"
#include "platform/measure/rgb_from_bitim.h"
#include "resources/common/scan_ids.h"

void ReportGridFromTiffError(CWnd* parent, int code) {
    CMessageRequest request;
    request.type = MB_OK | MB_ICONEXCLAMATION;
    request.owner = parent;
    if (code >= RGBBITIM_NO_IMAGE && code <= RGBBITIM_BAD_GRID) {
        // The string ids must follow the order of RgbFromBitimError: code 3 takes
        // IDS_GRID_TIFF_NO_IMAGE + 2.
        request.stringId = unsigned(IDS_GRID_TIFF_NO_IMAGE + code - RGBBITIM_NO_IMAGE);
        request.text = LoadResString(request.stringId);
    } else {
        request.stringId = IDS_GRID_TIFF_UNKNOWN;
        AfxFormatString1(request.text, IDS_GRID_TIFF_UNKNOWN, FormatString("%d", code).c_str());
    }
    ShowMessage(request);
}
