// CPreviewPictureWnd: a picture window for a picture file, which shows the picture converted
// through a colour transform once a background job has converted all of it. An unloadable file
// gives an object without a window.
#pragma once

#include "profiler/app/dib_convert_job.h"
#include "profiler/app/picture_wnd.h"

#include <memory>

class CBitmap;
class CFunc_8;
class CSnapshotDib;

class CPreviewPictureWnd : public CPictureWnd {
public:
    CPreviewPictureWnd(const char* path, CWnd* owner);
    ~CPreviewPictureWnd() override;

    // Stops a running conversion and, when a picture is loaded, starts one with transform (not
    // owned; it must stay unchanged until the conversion is stopped or done).
    void StartConversion(const CFunc_8* transform);
    // Stops a running conversion (before its transform changes); what is shown stays.
    void StopConversion();

    BOOL IsLoaded() const { return m_picture != nullptr; }
    const CDibConvertJob* GetJob() const { return m_job.get(); }
    const CBitmap* GetConvertedBitmap() const { return m_converted.get(); }

protected:
    virtual void OnConversionDone();

private:
    LRESULT OnConversionDoneMessage(WPARAM, LPARAM);

    std::unique_ptr<CSnapshotDib> m_picture;
    std::unique_ptr<CDibConvertJob> m_job;
    std::unique_ptr<CBitmap> m_converted;
};
