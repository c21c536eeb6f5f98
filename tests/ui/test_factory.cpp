// The widget factory: the registered names, the creators, the desktop's creator and a taken name.
#include "tarn/ui/cbuttonwidget.h"
#include "tarn/ui/cmodifiedbuttonwidget.h"
#include "tarn/ui/ctextinputwidget.h"
#include "tarn/ui/cwidgetfactory.h"
#include "tarn/ui/cwindowwidget.h"
#include "tests/ui/uisupport.h"

namespace tarn
{
namespace test
{
namespace
{

using ui::CWidgetFactory;

class Factory : public WidgetTest
{
};

TEST_F(Factory, TheSixTypesAreRegisteredAndNamed)
{
    CWidgetFactory* factory = CWidgetFactory::GetSingletonPtr();
    // The names are compared in order, and they come sorted, so a new type belongs at its
    // alphabetical place.
    const std::vector<std::string> expected = {"CButtonWidget",    "CDesktopWidget", "CModifiedButtonWidget",
                                               "CTextInputWidget", "CWidget",        "CWindowWidget"};
    EXPECT_EQ(expected, factory->GetTypeNames());
    EXPECT_EQ("CWidget", CWidget::ourTypeName);
    EXPECT_EQ("CDesktopWidget", CDesktopWidget::ourTypeName);
    EXPECT_EQ("CButtonWidget", ui::CButtonWidget::ourTypeName);
    EXPECT_EQ("CModifiedButtonWidget", ui::CModifiedButtonWidget::ourTypeName);
    EXPECT_EQ("CWindowWidget", ui::CWindowWidget::ourTypeName);
    EXPECT_EQ("CTextInputWidget", ui::CTextInputWidget::ourTypeName);
    // An unregistered name gives null, not a plain widget.
    EXPECT_EQ(nullptr, factory->Create("CConsoleWidget"));
}

TEST_F(Factory, CreatorsMakeNewWidgetsAndHandOutTheOneDesktop)
{
    CWidgetFactory* factory = CWidgetFactory::GetSingletonPtr();
    // Kept as a bare pointer because the creator hands out the singleton; owning it here would
    // delete the desktop under everyone else.
    CWidget* desktop = factory->Create("CDesktopWidget");
    EXPECT_EQ(CDesktopWidget::GetSingletonPtr(), desktop);
    EXPECT_EQ(desktop, factory->Create("CDesktopWidget"));
    for (const char* name :
         {"CWidget", "CButtonWidget", "CModifiedButtonWidget", "CWindowWidget", "CTextInputWidget"})
    {
        // Widgets from the factory have no parent, so the test has to own them. Both are alive at
        // once, so different addresses prove different objects.
        std::unique_ptr<CWidget> a(factory->Create(name));
        std::unique_ptr<CWidget> b(factory->Create(name));
        ASSERT_NE(nullptr, a.get()) << name;
        EXPECT_NE(a.get(), b.get()) << name;
        EXPECT_EQ(nullptr, a->GetParent()) << name;
        EXPECT_FALSE(a->GetSprite().IsValid()) << name;
        // Only the window builds children of its own, four of them, each with a sprite although
        // the window has none.
        EXPECT_EQ(std::string(name) == "CWindowWidget" ? 4u : 0u, a->GetChildren().size()) << name;
        for (CWidget* child : a->GetChildren())
            EXPECT_TRUE(child->GetSprite().IsValid()) << name;
    }
    // The cast tells the modified button from a plain one, which the checks in the loop would
    // accept as well.
    std::unique_ptr<CWidget> modified(factory->Create("CModifiedButtonWidget"));
    EXPECT_NE(nullptr, dynamic_cast<ui::CModifiedButtonWidget*>(modified.get()));
}

class Counted : public ui::CWidgetCreator
{
public:
    explicit Counted(int* deleted) : myDeleted(deleted) {}
    // The count is the test's only sign that the factory has deleted the creator; the counter must
    // outlive it.
    ~Counted() override { ++*myDeleted; }
    // Null on purpose: if this creator had replaced the first one, making a CWidget would fail the
    // check for null.
    CWidget* Create() override { return nullptr; }

private:
    int* myDeleted;
};

TEST_F(Factory, ATakenNameKeepsItsFirstCreator)
{
    CWidgetFactory* factory = CWidgetFactory::GetSingletonPtr();
    int deleted = 0;
    // The factory owns the creator from here on, and deletes it at once because the name is taken.
    // The caller must not use it again.
    factory->RegisterCreator("CWidget", new Counted(&deleted));
    EXPECT_EQ(1, deleted);
    std::unique_ptr<CWidget> w(factory->Create("CWidget"));
    EXPECT_NE(nullptr, w.get());
    factory->Register<ui::CButtonWidget>("CWidget", nullptr);
    std::unique_ptr<CWidget> again(factory->Create("CWidget"));
    EXPECT_EQ(nullptr, dynamic_cast<ui::CButtonWidget*>(again.get()));
    // The type name is static and outlasts this test, so it is set back to the value that the test
    // of the registered names expects.
    ui::CButtonWidget::ourTypeName = "CButtonWidget";
}

} // namespace
} // namespace test
} // namespace tarn
