// WriteImageTiff: one image object at its output size into a TIFF file, driven as a print drives it
// (memory budget, raster preparation, rendering) with the rows going to a CWriteTiff.
#pragma once

#include "platform/base/cstring.h"

class CAbstImg;
class CProfileBase;
class CProgress;
class CWriteTiff;

// writer: made by the caller for the image's output width and height. target: the profile the rows are
// converted for, or null; flag 1 without a target writes Lab. 1 when the file was written; on any
// failure or cancel the file is deleted and the result is 0 (the writer's or the image's error code
// tells why).
// The samples per pixel the file gets: the target's channels, 3 for Lab, else the image's own.
int GetTiffExportSamples(const CAbstImg& image, const CProfileBase* target, int flag);

int WriteImageTiff(CWriteTiff& writer, CAbstImg* image, const CString& fileName, CProgress* progress,
                   const CProfileBase* target, double resolution, int flag);
