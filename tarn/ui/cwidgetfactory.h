// CWidgetFactory: the registry of widget types by name, filled during static initialisation by one
// CWidgetRegistrar per widget class, defined after the class's ourTypeName in the same source:
//     std::string CButtonWidget::ourTypeName;
//     const CWidgetRegistrar<CButtonWidget> s_registerButton("CButtonWidget");
//     CWidget* w = CWidgetFactory::GetSingletonPtr()->Create("CButtonWidget");   // caller owns it
// A name already registered keeps its first creator (a later one is deleted). The factory owns its
// creators. A CStaticSingleton, created by the first registration and never deleted.
#pragma once

#include "tarn/designpatterns/singleton/csingleton.h"
#include "tarn/ui/cwidgetcreator.h"

#include <map>
#include <string>
#include <vector>

namespace tarn
{
namespace ui
{

class CWidget;

class CWidgetFactory : public CStaticSingleton<CWidgetFactory>
{
public:
    ~CWidgetFactory() override;

    // Stores the name in T::ourTypeName and registers a creator of default-constructed T; the
    // prototype only selects T.
    template <class T> void Register(const std::string& name, T* prototype)
    {
        (void)prototype;
        T::ourTypeName = name;
        RegisterCreator(name, new CWidgetCreatorOf<T>);
    }
    // Takes the creator; deletes it when the name is taken.
    void RegisterCreator(const std::string& name, CWidgetCreator* creator);

    // A new widget of the type (the desktop for "CDesktopWidget"); null for an unknown name.
    CWidget* Create(const std::string& name);
    // The registered names in map order.
    std::vector<std::string> GetTypeNames() const;

private:
    friend class CStaticSingleton<CWidgetFactory>;
    CWidgetFactory() {}

    std::map<std::string, CWidgetCreator*> myCreators;
};

// Registers T at static initialisation: a default T is built on the stack for Register and destroyed.
template <class T> class CWidgetRegistrar
{
public:
    explicit CWidgetRegistrar(const std::string& name)
    {
        T prototype;
        CWidgetFactory::GetSingletonPtr()->Register<T>(name, &prototype);
    }
};

} // namespace ui
} // namespace tarn
