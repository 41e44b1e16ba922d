/*
 * Registers the qvui7 bundle, then loads the job window's patterns, splash picture and cursors
 * from it by number. Registration comes first and is a fatal assert, since the loads that follow
 * depend on it, while each load is a soft check that names its id.
 */
#include "platform/ui/cursors.h"
#include "platform/ui/resource_images.h"
#include "resources/qvui7/job_view_ids.h"
#include "tests/support/program_bundle.h"

#include <gtest/gtest.h>

namespace {

TEST(Qvui7Bundle, HoldsTheJobWindowPatternsCursorsAndSplash) {
    ASSERT_TRUE(AddProgramBundle("qvui7"));
    for (unsigned id : {IDB_RULER_MARKER_H, IDB_RULER_MARKER_V, IDB_CAPTION_PATTERN, IDB_TRACKER_PATTERN,
                        IDB_FRAME_PATTERN}) {
        const QImage pattern = LoadResBitmap(id);
        EXPECT_EQ(pattern.size(), QSize(8, 8)) << id;
    }
    const QImage splash = LoadResBitmap(IDB_SPLASH);
    EXPECT_FALSE(splash.isNull());
    EXPECT_GT(splash.width(), 100);
    for (unsigned id : {IDCUR_MOVE_IN_VIEW, IDCUR_COPY_IN_VIEW, IDCUR_RESIZE_NESW, IDCUR_RESIZE_NWSE,
                        IDCUR_MOVE_TO_JOB, IDCUR_COPY_TO_JOB, IDCUR_NO_DROP})
        EXPECT_NE(AfxLoadResCursor(id), nullptr) << id;
}

}  // namespace
