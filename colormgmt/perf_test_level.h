// The performance test level of the process (IniPerfTestMode, cumulative): 0 normal; from 1 rows are not
// sent to the driver, from 2 not dithered, from 3 not separated into inks, from 4 not colour-converted.
// One value for the whole process: read at start-up and again at every output start.
#pragma once

int GetPerfTestLevel();
void SetPerfTestLevel(int level);
// Reads IniPerfTestMode from the main settings file into the process level and returns it.
int ReadPerfTestLevel();
