// Self-tests of named objects: slots found by object and slot name, and a connection saved to
// "temp/signal_test.xml" and restored by name onto another object of that name.
#include "tarn/selftest/ctester.h"
#include "tarn/selftest/testassert.h"
#include "tarn/utils/signalslot/csignal.h"
#include "tarn/utils/signalslot/cslot.h"
#include "tarn/utils/signalslot/cslotregistrar.h"
#include "tarn/utils/signalslot/cssobject.h"
#include "tarn/utils/xml/xmlfile.h"

#include <memory>
#include <string>
#include <utility>

namespace
{

// The name is a plain member set after construction, so a tester stands in the global object list
// with an empty name until the test assigns one.
class CCSSObjectTester : public tarn::CSSObject<CCSSObjectTester>
{
public:
    CCSSObjectTester() : myFlag(false) {}
    std::string GetName() const override { return myName; }
    void TestSlot() { myFlag = true; }

    std::string myName;
    bool myFlag;
};

// The slot is registered unbound: the null pointer only supplies the class type, and GetSlotByName
// later yields slots bound to one instance.
tarn::CSlotRegistrar<CCSSObjectTester>
    s_registerTestSlot("CCSSObjectTester", "TestSlot",
                       new tarn::CSlot(static_cast<CCSSObjectTester*>(nullptr), &CCSSObjectTester::TestSlot));

typedef std::pair<std::string, std::string> Names;

int CSSObjectTest()
{
    CCSSObjectTester first;
    first.myName = "test1";
    CCSSObjectTester second;
    second.myName = "test2";
    tarn_test_assert(!first.myFlag && !second.myFlag);

    // An unconnected slot belongs to the caller, hence the unique_ptr. Declared after the testers,
    // it is destroyed before them.
    const std::unique_ptr<tarn::CSlot> firstSlot(tarn::GetSlotByName("test1", "TestSlot"));
    // Guarded, so a failed lookup reaches the assert below instead of a call through null.
    if (firstSlot)
        firstSlot->Call();
    tarn_test_assert(firstSlot != nullptr);
    tarn_test_assert(first.myFlag && !second.myFlag);
    const std::unique_ptr<tarn::CSlot> secondSlot(tarn::GetSlotByName("test2", "TestSlot"));
    if (secondSlot)
        secondSlot->Call();
    tarn_test_assert(second.myFlag);

    const Names firstNames = tarn::GetSlotNames(firstSlot.get());
    const Names secondNames = tarn::GetSlotNames(secondSlot.get());
    tarn_test_assert(firstNames == Names("test1", "TestSlot"));
    tarn_test_assert(secondNames == Names("test2", "TestSlot"));
    return 0;
}

int CSSObjectSerializeTest()
{
    {
        // The inner scope ends this tester before the load. FindSSObject returns the earliest live
        // object of a name, so a surviving "test1" would be found ahead of the new one.
        tarn::CSignal signal;
        CCSSObjectTester tester;
        tester.myName = "test1";
        signal.Connect(new tarn::CSlot(&tester, &CCSSObjectTester::TestSlot));
        tarn::XmlSaveToFile(signal, "temp/signal_test.xml", "rootelement");
    }
    const std::unique_ptr<tarn::CSignal> signal(new tarn::CSignal);
    const std::unique_ptr<CCSSObjectTester> tester(new CCSSObjectTester);
    // The name must be set before loading, because the saved connection finds its target by it.
    tester->myName = "test1";
    tarn::XmlLoadFromFile(*signal, "temp/signal_test.xml", "rootelement");
    tarn_test_equal(size_t(1), signal->GetSlots().size());
    signal->Emit();
    tarn_test_assert(tester->myFlag);
    return 0;
}

tarn::CTester s_registerCSSObjectTest(&CSSObjectTest, "CSSObjectTest", __FILE__);
tarn::CTester s_registerCSSObjectSerializeTest(&CSSObjectSerializeTest, "CSSObjectSerializeTest", __FILE__);

} // namespace
