#pragma once
// Everything in engine/math in one include. Prefer the single headers in other headers.

#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/math/Types.h"
#include "engine/math/Vector.h"
