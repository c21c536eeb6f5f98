// Rotation: the rotation matrix of a body's angle, CMatrix22(angle), remembered for the angles met
// last. Within a step every finder and joint asks for the same few angles, and the cosine and sine in
// double precision are the costly part; a remembered matrix is the one CMatrix22 gave for those bits.
//
//     const CMatrix22 rot = Rotation(body->rotation);
#pragma once

#include "tarn/utils/math/cmatrix22.h"

namespace tarn
{

CMatrix22 Rotation(float angle);

} // namespace tarn
