// The sample's settings made ready for a program with windows: an sRGB monitor profile, so no start-up
// box says that none is chosen.
#pragma once

#include <string>

bool AddMonitorProfile(const std::string& configFolder);
