// The spot instruments' samples: the simulated samples, what each library dialog leaves for its
// sample notification, and dialogs on a port that has no simulator.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/base/message_service.h"
#include "platform/base/res_chain.h"
#include "platform/measure/dlg_dtp22.h"
#include "platform/measure/dlg_probe_measure.h"
#include "platform/measure/dlg_serial_probe.h"
#include "resources/common/measure_ids.h"

namespace {

// The values as they stood during the notification, brought into one form so that the three
// dialogs can be compared: 31 bands in steps of 10 nm.
struct Sample {
    double xyz[3];
    std::vector<double> spectrum;  // 400..700 nm in percent
    CString prompt;
};

class GretagProbe : public CDlgGretagSpectrolino {
public:
    explicit GretagProbe(const char* port) : CDlgGretagSpectrolino("", IDD_MEASURE_MONITOR, nullptr, port, 1, 0, 1, 0) {}
    // TakeSample calls this once the new values are in place, so they are copied here, before the
    // next sample replaces them.
    void OnSampleCompleted() override {
        Sample s;
        GetXYZ(s.xyz);
        // In this layout index 2 is 400 nm, so indices 2 to 32 give the 31 bands. The values are
        // fractions: 0.85 becomes 85 percent.
        for (int i = 2; i < 33; ++i) s.spectrum.push_back(100.0 * GetSpectralValues()[i]);
        s.prompt = GetPromptText();
        samples.push_back(s);
    }
    std::vector<Sample> samples;
};

class ColortronProbe : public CDlgColortronMeasure {
public:
    explicit ColortronProbe(const ComParms* parms) : CDlgColortronMeasure("", IDD_MEASURE_MONITOR, nullptr, parms, 0) {}
    void OnSampleCompleted() override {
        Sample s;
        GetXYZ(s.xyz);
        // Here 400 nm is at index 1, one place earlier than in the Gretag layout, so the bands are
        // 1 to 31.
        for (int i = 1; i < 32; ++i) s.spectrum.push_back(100.0 * GetSpectralValues()[i]);
        s.prompt = GetPromptText();
        samples.push_back(s);
    }
    std::vector<Sample> samples;
};

class Dtp22Probe : public CDlgDtp22 {
public:
    explicit Dtp22Probe(const char* port) : CDlgDtp22("", IDD_MEASURE_MONITOR, nullptr, 1, port, 1) {}
    void OnSampleCompleted() override {
        Sample s;
        // GetXYZSample writes into the caller's array, so the vector needs its full size first.
        // These values are already in percent and start at 400 nm.
        s.spectrum.resize(kSpectralCount);
        GetXYZSample(s.xyz, s.spectrum.data());
        s.prompt = GetPromptText();
        samples.push_back(s);
    }
    std::vector<Sample> samples;
};

class SpotSampleTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        AfxGetResourceChain().Clear();
        ASSERT_TRUE(AfxGetResourceChain().AddFile(CALDERINE_MEASURE_BUNDLE, &error)) << error.c_str();
    }
    void TearDown() override { AfxGetResourceChain().Clear(); }

    // Chromaticity x, y.
    static void Chroma(const double* xyz, double* x, double* y) {
        // Dividing by the sum removes the brightness: 40, 40, 20 gives x = 0.4 and y = 0.4, and so
        // does 20, 20, 10.
        const double sum = xyz[0] + xyz[1] + xyz[2];
        *x = xyz[0] / sum;
        *y = xyz[1] / sum;
    }

    CMessageRecorder messages;
    CScopedMessageService service{messages};
};

TEST_F(SpotSampleTest, TheWhiteTileComesFirstThenTheColourPatchesInTurn) {
    CSimSamples samples;
    std::vector<int> taken;
    // Two more than Count() are taken to see the wrap. It goes back to sample 1, not to the tile:
    // with a Count() of 10, taken[10] would be 1.
    for (int i = 0; i < CSimSamples::Count() + 2; ++i) taken.push_back(samples.Take(CSimSamples::kNextSample));
    EXPECT_EQ(taken.front(), CSimSamples::kWhiteTile);
    for (size_t i = 1; i < taken.size(); ++i) EXPECT_NE(taken[i], CSimSamples::kWhiteTile) << i;
    EXPECT_EQ(taken[CSimSamples::Count()], 1);
    // A sample asked for by number wraps as well, so Count() + 3 gives 3.
    EXPECT_EQ(samples.Take(CSimSamples::Count() + 3), 3);

    // A near-flat white under D50 has D50's chromaticity; a red patch lies towards red.
    double white[3], red[3], x, y;
    CSimSamples::Xyz(CSimSamples::kWhiteTile, white);
    Chroma(white, &x, &y);
    EXPECT_NEAR(x, 0.3457, 0.004);
    EXPECT_NEAR(y, 0.3585, 0.004);
    EXPECT_GT(white[1], 80.0);
    EXPECT_LT(white[1], 95.0);
    CSimSamples::Xyz(1, red);
    Chroma(red, &x, &y);
    EXPECT_GT(x, 0.45);
}

TEST_F(SpotSampleTest, EachDialogHandsTheSameSampleOnInItsOwnLayout) {
    GretagProbe gretag("sim");
    ComParms parms;
    ASSERT_TRUE(ScanComDef("sim", &parms));
    ColortronProbe colortron(&parms);
    Dtp22Probe dtp22("sim");
    const CString white = LoadResString(IDS_MEASURE_SAMPLE_WHITE), next = LoadResString(IDS_MEASURE_SAMPLE_NEXT);
    ASSERT_FALSE(white.IsEmpty());
    // The dialogs are used through their common base and without a window; TakeSample returns 1
    // for each sample delivered.
    for (CDlgInstrument* dlg : std::vector<CDlgInstrument*>{&gretag, &colortron, &dtp22}) {
        EXPECT_EQ(dlg->GetPromptText(), white);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(dlg->TakeSample(CSimSamples::kNextSample), 1);
    }
    for (const std::vector<Sample>* samples : {&gretag.samples, &colortron.samples}) {
        ASSERT_EQ(samples->size(), 3u);
        for (size_t s = 0; s < 3; ++s) {
            const Sample& a = (*samples)[s];
            const Sample& b = dtp22.samples[s];
            for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(a.xyz[c], b.xyz[c]);
            ASSERT_EQ(a.spectrum.size(), 31u);
            // The probes multiply by 100, which can leave a rounding difference in the last
            // digits, so the spectra get a small tolerance.
            for (int i = 0; i < 31; ++i) EXPECT_NEAR(a.spectrum[i], b.spectrum[i], 1e-9) << s << " " << i;
            // The prompt has already moved on when the notification comes, so even the white
            // tile's sample carries the text for the next one.
            EXPECT_EQ(a.prompt, next);
        }
    }
    // The white tile, then two colour patches whose spectra are not the white's.
    EXPECT_GT(dtp22.samples[0].spectrum[15], 80.0);
    // Band 0 is 400 nm, where the first colour patch reflects little; band 15 above is 400 + 15 *
    // 10 = 550 nm.
    EXPECT_LT(dtp22.samples[1].spectrum[0], 20.0);
    EXPECT_NE(dtp22.samples[1].spectrum, dtp22.samples[2].spectrum);
}

TEST_F(SpotSampleTest, TheSampleMessageTakesTheNamedSample) {
    Dtp22Probe dtp22("sim");
    ASSERT_TRUE(dtp22.Create(IDD_MEASURE_MONITOR));
    // The WPARAM names the sample. Sending 4 twice must give sample 4 twice, so a named sample
    // does not advance to the next one. SendMessage returns after the handler has run, so no event
    // loop is needed.
    dtp22.SendMessage(WM_MEASURE_SAMPLE, WPARAM(4));
    dtp22.SendMessage(WM_MEASURE_SAMPLE, WPARAM(4));
    ASSERT_EQ(dtp22.samples.size(), 2u);
    double xyz[3];
    CSimSamples::Xyz(4, xyz);
    for (const Sample& s : dtp22.samples)
        for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(s.xyz[c], xyz[c]);
    dtp22.DestroyWindow();
}

TEST_F(SpotSampleTest, WithoutASimulatorNoSampleComesAndTheDialogSaysSo) {
    // The dialog's box is then answered without an Expect for its text.
    messages.AcknowledgeOkBoxes(true);
    GretagProbe gretag("/dev/ttyS0");
    ComParms parms;
    ASSERT_TRUE(ScanComDef("/dev/ttyS0", &parms));
    ColortronProbe colortron(&parms);
    Dtp22Probe dtp22("/dev/ttyS0");
    for (CDlgInstrument* dlg : std::vector<CDlgInstrument*>{&gretag, &colortron, &dtp22}) {
        // With a real port TakeSample returns 0 and does not call OnSampleCompleted, so the
        // probes' lists stay empty.
        EXPECT_EQ(dlg->TakeSample(CSimSamples::kNextSample), 0);
        EXPECT_TRUE(dlg->GetPromptText().IsEmpty());
    }
    EXPECT_TRUE(gretag.samples.empty() && colortron.samples.empty() && dtp22.samples.empty());

    ASSERT_TRUE(dtp22.Create(IDD_MEASURE_MONITOR));
    // The first action is called directly instead of waiting for its message; it puts up the one
    // box, which names the instrument.
    dtp22.OnMsgFirstAction(0, 0);
    ASSERT_EQ(messages.AskedCount(), 1u);
    EXPECT_NE(messages.Asked()[0].text.str().find("DTP22"), std::string::npos);
    EXPECT_FALSE(dtp22.IsWindowVisible() && dtp22.GetSafeHwnd());
    dtp22.DestroyWindow();
}

TEST_F(SpotSampleTest, ACancelledDialogTakesNoMoreSamples) {
    Dtp22Probe dtp22("sim");
    ASSERT_TRUE(dtp22.Create(IDD_MEASURE_MONITOR));
    // The port does have simulated samples here, so it is the cancel alone that makes TakeSample
    // return 0.
    dtp22.OnCancel();
    EXPECT_EQ(dtp22.TakeSample(CSimSamples::kNextSample), 0);
    EXPECT_TRUE(dtp22.samples.empty());
}

}  // namespace
