// The message of each error of reading a scanned chart.
#include "platform/measure/grid_from_tiff_error.h"

#include <gtest/gtest.h>

#include "platform/base/message_service.h"
#include "platform/base/res_chain.h"
#include "platform/measure/rgb_from_bitim.h"
#include "resources/common/scan_ids.h"

namespace {

TEST(GridFromTiffError, EachCodeShowsItsTextWithAWarning) {
    CString error;
    // The message texts come from the resource chain, so it has to hold the measure bundle before
    // the first error is reported.
    AfxGetResourceChain().Clear();
    ASSERT_TRUE(AfxGetResourceChain().AddFile(CALDERINE_MEASURE_BUNDLE, &error)) << error.c_str();
    // Code 9 has no message of its own: it falls to the general text, which must carry the number.
    struct Case {
        int code;
        unsigned id;
        const char* part;
    } cases[] = {
        {RGBBITIM_NO_IMAGE, IDS_GRID_TIFF_NO_IMAGE, "cannot be read"},
        {RGBBITIM_NOT_RGB, IDS_GRID_TIFF_NOT_RGB, "8 bits"},
        {RGBBITIM_READ_FAILED, IDS_GRID_TIFF_READ_FAILED, "decoded"},
        {RGBBITIM_TOO_SMALL, IDS_GRID_TIFF_TOO_SMALL, "one pixel per patch"},
        {RGBBITIM_BAD_GRID, IDS_GRID_TIFF_BAD_GRID, "no patches"},
        {9, IDS_GRID_TIFF_UNKNOWN, "(error 9)"},
    };
    CMessageRecorder messages;
    CScopedMessageService service(messages);
    for (const Case& c : cases) {
        // The expected text and its answer have to be set before the report, which shows the
        // message at once.
        messages.ExpectText(c.part, IDOK);
        ReportGridFromTiffError(nullptr, c.code);
        // The recorder keeps all requests of the loop, so the last one belongs to the current
        // code.
        const CMessageRequest shown = messages.Asked().back();
        EXPECT_EQ(shown.stringId, c.id) << c.code;
        EXPECT_EQ(shown.Icon(), unsigned(MB_ICONEXCLAMATION)) << c.code;
    }
    AfxGetResourceChain().Clear();
}

}  // namespace
