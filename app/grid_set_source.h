// The colour-grid command's catalogue and grid-set box: the dialogs' CGridCatalog on the program's
// settings and CGridSetBox on it, seen through the command's interfaces.
#pragma once

#include "app/color_grid_job.h"

// A source that makes a catalogue of the resource chain's built-in charts and the grid-set box on it.
CGridSetSource MakeGridSetSource();
