// TypeFactory<Base>: objects of registered classes made by type name, the scheme of the joint and force
// factories. A registration object of each class fills it during static initialisation:
//
//     static Registrar<JointFactory, JointRigid> registerRigid("JointRigid");
//     Joint* j = JointFactory::GetSingletonPtr()->Create("JointRigid");   // null for an unknown name
//
// Names are exact and case-sensitive; the first registration of a name stays. The factory owns its
// creators; what Create returns belongs to the caller. Nothing is logged.
#pragma once

#include <map>
#include <string>

namespace tarn
{

template <class Base> class ICreator
{
public:
    virtual ~ICreator() {}
    virtual Base* Create() = 0;
};

template <class Base, class T> class Creator : public ICreator<Base>
{
public:
    Base* Create() override { return new T; }
};

template <class Base> class TypeFactory
{
public:
    TypeFactory() {}
    virtual ~TypeFactory()
    {
        for (auto& entry : myCreators)
            delete entry.second;
    }
    TypeFactory(const TypeFactory&) = delete;
    TypeFactory& operator=(const TypeFactory&) = delete;

    // The prototype only selects T.
    template <class T> void Register(const std::string& name, T* prototype)
    {
        (void)prototype;
        if (myCreators.find(name) == myCreators.end())
            myCreators[name] = new Creator<Base, T>;
    }

    Base* Create(const std::string& name) const
    {
        const auto found = myCreators.find(name);
        return found != myCreators.end() ? found->second->Create() : nullptr;
    }

private:
    std::map<std::string, ICreator<Base>*> myCreators;
};

// Registers T under a name with the factory F; a default-constructed T serves as the type tag.
template <class F, class T> class Registrar
{
public:
    explicit Registrar(const std::string& name)
    {
        T prototype;
        F::GetSingletonPtr()->Register(name, &prototype);
    }
};

} // namespace tarn
