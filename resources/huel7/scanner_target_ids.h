/* The scanner target: an RGB chart of a fine grid of 6 x 6 x 6 patches, 12 rows of 18. */
#pragma once

#include "measure_chart_ids.h"

#define CHART_SCANNER_RGB 701
