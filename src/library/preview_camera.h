// The preview's viewing direction from its two angles in whole degrees.
#pragma once

#include "core/fpt.h"

// (0, 1, 0) tilted about the X axis by the elevation, then turned about the Z axis by the
// azimuth.
fpt view_direction_from_angles(int azimuth, int elevation);
