// The printer profile test's world: the language bundle, the profiler's settings with the simulated
// chart colorimeter and a monitor profile, and printer documents whose chart was measured on the
// simulated print and whose profile was generated, as the printer wizard makes them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "platform/base/res_chain.h"
#include "platform/color/func_8_tab3_mft.h"
#include "platform/color/icc_profile.h"
#include "platform/measure/dlg_select_cgr.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/modal_script.h"
#include "profiler/app/measure_chart.h"
#include "profiler/app/profiler_context.h"
#include "profiler/app/profiler_settings.h"
#include "profiler/engine/col_arr_grid.h"
#include "profiler/engine/data_docs.h"
#include "profiler/engine/icc_profile_gen.h"
#include "profiler/engine/prof_docs.h"
#include "resources/huel7/measure_chart_ids.h"
#include "tests/colormgmt/color_settings_env.h"

class PrinterTestWorld {
public:
    PrinterTestWorld() {
        CString error;
        AfxGetResourceChain().Clear();
        if (!AfxGetResourceChain().AddFile(CALDERINE_HUEL7_BUNDLE, &error)) throw std::runtime_error(error.c_str());
        settings.SetIniFileName(GetMainIniPath());
        settings.SetUserSettings(env.user.get());
        settings.LoadSettings();
        settings.SetColorimeterPort("sim");
        AfxGetProfilerContext() = CProfilerContext{&settings, 0, nullptr};
    }
    ~PrinterTestWorld() {
        AfxClearModalScripts();
        AfxGetProfilerContext() = CProfilerContext();
        AfxGetResourceChain().Clear();
    }

    // The printer chart measured, the profile generated with toCmyk points per axis.
    static bool MakeGenerated(COutputProfDoc& doc, unsigned toCmyk) {
        if (!doc.OnNewDocument()) return false;
        doc.SetClutSizes(9, toCmyk, 9, 9, 9, 5);
        auto* grid = dynamic_cast<CXyzColorGridDoc*>(doc.GetSlot(1));
        if (!grid) return false;
        AfxQueueModalScript([](CWnd& modal) {
            auto& select = dynamic_cast<CDlgSelectCgr&>(modal);
            CListBox* list = select.GetDlgItemAs<CListBox>(IDC_CGR_LIST);
            for (int i = 0; i < list->GetCount(); ++i)
                if (list->GetItemData(i) == CHART_PRINTER_CMYK) list->SetCurSel(i);
            select.OnOK();
        });
        if (!MeasureFromCgrFile(*grid, nullptr)) return false;
        doc.SetGridMeasured();
        return doc.Generate() != FALSE;
    }

    // The tag as a prepared function; null without it.
    static std::unique_ptr<CFunc_8Tab3Mft> TagFunction(const CIccProfileGen& profile, DWORD signature) {
        const BYTE* data = profile.GetTagData(signature);
        if (!data) return nullptr;
        std::unique_ptr<CFunc_8> function = CreateMft8Func(data, profile.GetTagSize(signature));
        if (!dynamic_cast<CFunc_8Tab3Mft*>(function.get())) return nullptr;
        std::unique_ptr<CFunc_8Tab3Mft> table(static_cast<CFunc_8Tab3Mft*>(function.release()));
        table->Prepare();
        return table;
    }

    ColorSettingsEnv env;
    CProfilerSettings settings{1};
};
