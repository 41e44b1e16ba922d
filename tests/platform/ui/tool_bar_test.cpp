// Tool bars loaded from their resources: a resource that disagrees with itself or its bitmap is
// refused with a message, never loaded with buttons missing.
#include "platform/base/res_chain.h"
#include "platform/ui/tool_bar.h"
#include "tests/platform/ui/frame_fixture.h"

#include <gtest/gtest.h>

namespace {

class ToolBars : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        CString error;
        ASSERT_TRUE(AfxGetResourceChain().AddFile(std::string(CALDERINE_TEST_BUNDLES) + "/ui_broken.res", &error))
            << error.c_str();
        frame = MakeMdiFrame();
    }
    CTestMainFrame* frame = nullptr;
};

}  // namespace

TEST_F(ToolBars, LoadOnlyWhenCountsAndBitmapAgree) {
    struct Case {
        UINT id;
        const char* error;   // null: loads
    };
    const Case cases[] = {
        {201, nullptr},
        {301, "tool bar 301: tool-bar bitmap of 64 x 15 does not hold the 5 glyphs of 16 x 15 its data names"},
        {302, "tool bar 302: tool-bar data counts 4 buttons but lists 5"},
        {303, "tool bar 303: no such resource"},
    };
    for (const Case& c : cases) {
        CToolBar bar;
        ASSERT_TRUE(bar.CreateEx(frame));
        EXPECT_EQ(bar.LoadToolBar(c.id), c.error ? FALSE : TRUE) << c.id;
        EXPECT_EQ(bar.GetLoadError(), c.error ? c.error : "") << c.id;
        EXPECT_EQ(bar.GetCount(), c.error ? 0 : 5) << c.id;
    }
}
