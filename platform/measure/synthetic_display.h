// The simulated monitor the instrument simulators measure: sRGB primaries, gamma 2.2 per channel and a
// white of Y = 100.
#pragma once

// XYZ of the screen colour r, g, b (0..255).
void SyntheticDisplayXyz(unsigned r, unsigned g, unsigned b, double xyz[3]);
