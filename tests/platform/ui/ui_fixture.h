// Shared set-up of the window framework's tests: the test bundle in the resource chain, fixed
// metrics (font base units 6 x 13, system 8 x 16), and the message recorder (OK boxes acknowledged).
#pragma once

#include "platform/base/res_chain.h"
#include "platform/ui/metrics_service.h"
#include "platform/ui/modal_script.h"
#include "platform/base/message_service.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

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
        recorder.AcknowledgeOkBoxes(true);
        m_previous = SetMessageService(&recorder);
        AfxClearModalScripts();
    }
    void TearDown() override {
        EXPECT_FALSE(AfxHasModalScript()) << "a queued modal script was not used";
        AfxClearModalScripts();
        SetMessageService(m_previous);
        AfxSetMetrics(nullptr);
        AfxGetResourceChain().Clear();
    }

    // The boxes asked so far.
    std::vector<CMessageRequest> Boxes() const { return recorder.Asked(); }

    CMessageRecorder recorder;

private:
    IMessageService* m_previous = nullptr;
};
