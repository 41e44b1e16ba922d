// CProfilerAboutDlg: the profiler's About box; its three texts come from the version block.
#pragma once

#include "platform/ui/about_box_base.h"
#include "platform/ui/version_info.h"

class CProfilerAboutDlg : public CAboutBoxBase {
public:
    static constexpr UINT kTemplateId = 100;
    explicit CProfilerAboutDlg(CWnd* parent = nullptr) : CAboutBoxBase(kTemplateId, parent) {}

    BOOL OnInitDialog() override;
};

// The profiler's version block.
const CVersionTable& GetHuel7VersionTable();
