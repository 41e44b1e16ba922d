// Shared set-up of the window framework's tests: the test bundle in the resource chain, fixed
// metrics (font base units 6 x 13, system 8 x 16), and a recorder for message boxes.
#pragma once

#include "platform/base/res_chain.h"
#include "platform/ui/metrics_service.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/prompt.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

struct RecordedBox {
    CString text;
    UINT type;
    UINT helpId;
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        AfxGetResourceChain().Clear();
        ASSERT_TRUE(AfxGetResourceChain().AddFile(std::string(CALDERINE_TEST_BUNDLES) + "/ui_test.res", &error))
            << error.c_str();
        ASSERT_TRUE(AfxGetResourceChain().AddFile(std::string(CALDERINE_TEST_BUNDLES) + "/ui_many.res", &error))
            << error.c_str();
        AfxSetMetrics(std::make_unique<CFixedMetricsService>());
        AfxSetMessageBoxSink([this](const CString& text, UINT type, UINT helpId) {
            boxes.push_back({text, type, helpId});
            if (answers.empty()) return int(IDOK);
            int a = answers.front();
            answers.pop_front();
            return a;
        });
        AfxClearModalScripts();
    }
    void TearDown() override {
        EXPECT_FALSE(AfxHasModalScript()) << "a queued modal script was not used";
        AfxClearModalScripts();
        AfxSetMessageBoxSink(nullptr);
        AfxSetMetrics(nullptr);
        AfxGetResourceChain().Clear();
    }

    std::vector<RecordedBox> boxes;
    std::deque<int> answers;
};
