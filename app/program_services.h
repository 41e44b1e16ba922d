// The parts of the layout program that register themselves before it starts: the splash, the job
// window's frame and view, the size and tiles commands, the item choice dialog, the PostScript image
// class, the print run, the image file locator, the missing-font check, the job windows' shell, the
// information sheets, the print information dialog, the colour-grid set and the version table.
#pragma once

void InstallProgramServices();
