// The profile documents: the inputs of one profile kind in slots (slot 0 the generated ICC profile),
// the state of the work, Generate to build the profile and WriteIcc to write it into its folder.
#pragma once

#include "profiler/engine/desc_doc.h"

class CColArrGrid;
class CIccProfileGen;
class CProgress;

struct ProfDocState {
    DWORD generated = 0;
    DWORD measured = 0;
    DWORD target = 0;
    BYTE unused[8] = {};
    DWORD primaries = 0;
};
static_assert(sizeof(ProfDocState) == 24);

class CProfDoc : public CSlotDoc {
    DECLARE_SERIAL(CProfDoc)

public:
    BOOL OnNewDocument() override;
    void DeleteContents() override;
    void Serialize(CArchive& ar) override;

    // progress and second may be null: the work then runs unwatched.
    virtual BOOL Generate(CProgress* progress = nullptr, CProgress* second = nullptr);
    virtual BOOL WriteIcc();
    // folder/<profile name>.icm, replaced atomically; false without a safe profile name.
    BOOL WriteIccToFolder(const char* folder);
    void SetChanged();

    CIccProfileGen* GetProfile() const;
    const ProfDocState& GetState() const { return m_state; }
    CString m_iccFolder;

protected:
    void CheckData() override;
    // The desc tag of the present profile; 1.
    BOOL RefreshDescription();

    ProfDocState m_state;
};

class CGridXYZProfDoc : public CProfDoc {
    DECLARE_SERIAL(CGridXYZProfDoc)

public:
    BOOL OnNewDocument() override;
    void SetGridMeasured();
    // The measured grid of slot 1; null without one.
    CColArrGrid* GetXyzGrid() const;

protected:
    void CheckData() override;
};

class COutputProfDoc : public CGridXYZProfDoc {
    DECLARE_SERIAL(COutputProfDoc)

public:
    CString Extension() const override { return ".PrtProf"; }
    BOOL OnNewDocument() override;
    void Serialize(CArchive& ar) override;
    // The record name, and as the description the record's description text (platform/media).
    void SetMediaRecord(const CString& name);
    // 0 without measured data: a printer profile is never made up.
    BOOL Generate(CProgress* progress = nullptr, CProgress* second = nullptr) override;
    // The CRD first for four-ink charts, then the profile; 1 only when everything was written.
    BOOL WriteIcc() override;
    BOOL WriteCrd();

    CString m_mediaRecord;
    CString m_crdFolder;

protected:
    void CheckData() override;
};

class CScannerProfDoc : public CGridXYZProfDoc {
    DECLARE_SERIAL(CScannerProfDoc)

public:
    CString Extension() const override { return ".ScnProf"; }
    BOOL OnNewDocument() override;
    void SetPrimariesMode();
    void SetTargetScanned();
    void DeriveColorSpace();
    BOOL Generate(CProgress* progress = nullptr, CProgress* second = nullptr) override;

protected:
    void CheckData() override;
    bool GridsMatch() const;
};

class CMonitorProfDoc : public CProfDoc {
    DECLARE_SERIAL(CMonitorProfDoc)

public:
    CString Extension() const override { return ".MonProf"; }
    BOOL OnNewDocument() override;
    void SetPrimariesMode();
    void SetMeasuredMode();
    void DeriveColorSpace();
    BOOL Generate(CProgress* progress = nullptr, CProgress* second = nullptr) override;

protected:
    void CheckData() override;
};

class CCmykInputProfDoc : public CProfDoc {
    DECLARE_SERIAL(CCmykInputProfDoc)

public:
    CString Extension() const override { return ".CmykInpProf"; }
    BOOL OnNewDocument() override;
    void SetCornersDefined();
    BOOL Generate(CProgress* progress = nullptr, CProgress* second = nullptr) override;
    // The CMYK-to-RGB colour table file of the corners.
    BOOL ExportMft(const char* path) const;

protected:
    void CheckData() override;
};
