#include "game/cragdoll.h"

namespace tarn
{

CRagdoll::CRagdoll() : legs(nullptr), torso(nullptr), arms(nullptr), head(nullptr), joints(3, nullptr) {}

} // namespace tarn
