// ForceFactory: forces made by type name ("ForceConstant", "ForceField", "ForceFieldOnBody"), for the
// scene reader. A CStaticSingleton that is never deleted; see TypeFactory for the calls.
#pragma once

#include "tarn/designpatterns/singleton/csingleton.h"
#include "tarn/physics/force.h"
#include "tarn/physics/typefactory.h"

namespace tarn
{

using IForceCreator = ICreator<Force>;
template <class T> using ForceCreator = Creator<Force, T>;

class ForceFactory : public TypeFactory<Force>, public CStaticSingleton<ForceFactory>
{
};

template <class T> using ForceRegistrar = Registrar<ForceFactory, T>;

} // namespace tarn
