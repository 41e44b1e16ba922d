// The data documents: one colour array or colour space each in the profiler's document base, kept
// in the slots of the profile documents or (the measured XYZ grid) as files of their own.
#pragma once

#include "platform/base/win_color_types.h"
#include "profiler/engine/desc_doc.h"

class CColArrGrid;
class CColArrMonitor;
class CLogColorSpace;

class CXyzColorGridDoc : public CDescDoc {
    DECLARE_SERIAL(CXyzColorGridDoc)

public:
    CString Extension() const override { return ".XyzCgr"; }
    BOOL HasData() const override;
    // Takes the grid (owned from then on); the previous one is deleted.
    void SetData(std::unique_ptr<CColArrGrid> grid);
    CColArrGrid* GetGrid() const;
    DWORD GetGridDescId() const;

protected:
    void CheckData() override;
};

class CRgbColorGridDoc : public CDescDoc {
    DECLARE_SERIAL(CRgbColorGridDoc)

public:
    BOOL HasData() const override;
    void SetData(std::unique_ptr<CColArrGrid> grid);
    CColArrGrid* GetGrid() const;
    void DeleteContents() override;
    void Serialize(CArchive& ar) override;

    CString m_sourcePath;

protected:
    void CheckData() override;
};

class CMonitorColorsDoc : public CDescDoc {
    DECLARE_SERIAL(CMonitorColorsDoc)

public:
    BOOL HasData() const override;
    // A cube of n³ empty entries as the data.
    void CreateData(int n);
    CColArrMonitor* GetCube() const;

protected:
    void CheckData() override;
};

class CLogColorSpaceDoc : public CDescDoc {
    DECLARE_SERIAL(CLogColorSpaceDoc)

public:
    BOOL HasData() const override;
    void SetColorSpace(const LOGCOLORSPACE& colorSpace, const CIEXYZ& white);
    // Only without data: D50-adapted default primaries with gamma 2.0.
    void CreateDefault();
    CLogColorSpace* GetColorSpace() const;

protected:
    void CheckData() override;
};
