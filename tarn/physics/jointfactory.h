// JointFactory: joints made by type name ("JointRigid", "JointSpring"), for the scene reader. A
// CStaticSingleton that is never deleted; see TypeFactory for the calls.
#pragma once

#include "tarn/designpatterns/singleton/csingleton.h"
#include "tarn/physics/joint.h"
#include "tarn/physics/typefactory.h"

namespace tarn
{

using IJointCreator = ICreator<Joint>;
template <class T> using JointCreator = Creator<Joint, T>;

class JointFactory : public TypeFactory<Joint>, public CStaticSingleton<JointFactory>
{
};

template <class T> using JointRegistrar = Registrar<JointFactory, T>;

} // namespace tarn
