// FitCrop: the crop, centred in the source, that prints at a wanted output size at the image's present
// scales: as many source pixels as the wanted size needs in each direction, at most the whole source.
#pragma once

#include "platform/base/geometry.h"

// source: the source size; scaleX, scaleY: output pixels per source pixel in output orientation,
// exchanged here for an image turned a quarter (turned); wanted: output pixels in the source's
// orientation. FALSE, with crop left alone, when a scale is not a positive number. The crop is empty
// (no crop) when the wanted size gives no pixels.
bool FitCrop(CSize source, double scaleX, double scaleY, bool turned, CSize wanted, CRect* crop);
