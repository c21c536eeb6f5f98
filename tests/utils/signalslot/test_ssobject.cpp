/*
 * Exercises connecting signals to object methods by name, and saving and reloading those
 * connections as XML. Static registrars first store one prototype slot for each class and slot
 * name; a lookup then finds a living object by its name and yields a slot bound to it. Saving
 * turns a slot back into the two names, and loading runs the lookup again. The tests share the
 * prototype registry and the list of living objects, so objects must die with their test, and the
 * registrars must keep their order, because a class's first prototype carries a different
 * registered flag from later ones.
 */
#include "tarn/utils/logger/clogger.h"
#include "tarn/utils/signalslot/csignal.h"
#include "tarn/utils/signalslot/cslot.h"
#include "tarn/utils/signalslot/cslotclassinfo.h"
#include "tarn/utils/signalslot/cslotregistrar.h"
#include "tarn/utils/signalslot/cslotregistry.h"
#include "tarn/utils/signalslot/cssobject.h"
#include "tarn/utils/signalslot/cssobjectbase.h"
#include "tarn/utils/signalslot/issobject.h"
#include "tarn/utils/xml/xmlfile.h"
#include "tests/support/files.h"
#include "tests/support/logrecorder.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

using tarn::CSignal;
using tarn::CSlot;
using tarn::CSlotClassInfo;
using tarn::CSlotRegistrar;
using tarn::CSlotRegistry;
using tarn::CSlotTarget;
using tarn::CSSObject;
using tarn::FindSSObject;
using tarn::GetSlotByName;
using tarn::GetSlotNames;
using tarn::GetSSObjectList;
using tarn::ISSObject;
using tarn::XmlLoadFromFile;
using tarn::XmlSaveToFile;

// The first string is the object's name, or the class name when the slot has no object; the second
// is the slot name. Both are empty when the slot cannot be named.
typedef std::pair<std::string, std::string> Names;

// The quotes keep empty names visible in a failure message, where a nameless slot prints as ("",
// "").
std::string Show(const Names& names)
{
    return "(\"" + names.first + "\", \"" + names.second + "\")";
}

// Has one function that is registered and one that is not, both raising the same counter. The name
// passed in is reachable for lookups only through GetName, so two testers may share a name.
class CCSSObjectTester : public CSSObject<CCSSObjectTester>
{
public:
    explicit CCSSObjectTester(const std::string& name) : myName(name), myCalls(0) {}

    void TestSlot() { ++myCalls; }
    // Has no registrar, so a slot on it can be called but has no name and is left out of saved
    // files.
    void NotNamed() { ++myCalls; }

    std::string GetName() const override { return myName; }

    std::string myName;
    // Public so that tests can both read it and set it back to zero between cases.
    int myCalls;
};

// A class with several named slots: "A" first, then "B", and "C" twice (the later one is C2).
class CTwoSlots : public CSSObject<CTwoSlots>
{
public:
    explicit CTwoSlots(const std::string& name) : myName(name) {}

    // Each function records its own name, so the vector shows which functions ran and in what
    // order, which a counter could not.
    void A() { myCalls.push_back("A"); }
    void B() { myCalls.push_back("B"); }
    // Registered under the same slot name as C2; the recorded text is what tells the two apart
    // after a call.
    void C1() { myCalls.push_back("C1"); }
    void C2() { myCalls.push_back("C2"); }

    std::string GetName() const override { return myName; }

    std::string myName;
    std::vector<std::string> myCalls;
};

// A named class that registers nothing.
class CUnregistered : public CSSObject<CUnregistered>
{
public:
    // No registrar mentions this class, so its class name is empty and GetSlot("Slot") gives null.
    void Slot() {}
    std::string GetName() const override { return "plain"; }
};

// The cast null pointer tells the CSlot constructor which class the function belongs to while
// leaving the prototype without an object. The slot is built as an argument, so it exists before
// the registrar's own constructor body runs.
CSlotRegistrar<CCSSObjectTester> s_testSlot("CCSSObjectTester", "TestSlot",
                                            new CSlot(static_cast<CCSSObjectTester*>(nullptr),
                                                      &CCSSObjectTester::TestSlot));
CSlotRegistrar<CTwoSlots> s_slotA("CTwoSlots", "A",
                                  new CSlot(static_cast<CTwoSlots*>(nullptr), &CTwoSlots::A));
// Must stay after s_slotA. Statics in one source file are initialized in order of definition, so
// this prototype is made when the class's flag is already set. Swapping the two would reverse the
// flags expected for A and B and change which of them is written on a resave.
CSlotRegistrar<CTwoSlots> s_slotB("CTwoSlots", "B",
                                  new CSlot(static_cast<CTwoSlots*>(nullptr), &CTwoSlots::B));
CSlotRegistrar<CTwoSlots> s_slotC1("CTwoSlots", "C",
                                   new CSlot(static_cast<CTwoSlots*>(nullptr), &CTwoSlots::C1));
// Takes over the name "C" for lookups by name, while the C1 prototype can still be found through
// its function.
CSlotRegistrar<CTwoSlots> s_slotC2("CTwoSlots", "C",
                                   new CSlot(static_cast<CTwoSlots*>(nullptr), &CTwoSlots::C2));

using tarn::test::ReadFile;

using tarn::test::WriteFile;

using tarn::test::CLogRecorder;

// Serves both as the exact text expected from saving and as input for loading, so the attribute
// order, the indentation and the space before the closing bracket all count.
const char kSavedTestSlot[] = "<rootelement>\n"
                              "  <Slot function=\"TestSlot\" target=\"test1\" >\n"
                              "  </Slot>\n"
                              "</rootelement>\n";

TEST(SSObjectTest, GetSlotByNameBindsTheFirstObjectOfThatName)
{
    // dupFirst is constructed before dupSecond, and that order decides which of them a lookup of
    // "dup" binds.
    CCSSObjectTester test1("test1"), test2("test2"), dupFirst("dup"), dupSecond("dup");
    CCSSObjectTester* const testers[] = {&test1, &test2, &dupFirst, &dupSecond};

    struct Case
    {
        const char* object;
        const char* slot;
        CCSSObjectTester* expected; // the object whose function runs; null when no slot is made
    };
    // The null rows cover an unknown object, an unknown slot, a slot name that differs only in
    // case, and an empty string in either place.
    const Case cases[] = {
        {"test1", "TestSlot", &test1},  {"test2", "TestSlot", &test2},    {"dup", "TestSlot", &dupFirst},
        {"test3", "TestSlot", nullptr}, {"test1", "NoSuchSlot", nullptr}, {"test1", "testslot", nullptr},
        {"", "TestSlot", nullptr},      {"test1", "", nullptr},
    };
    for (const Case& c : cases)
    {
        // The four objects live through all cases, so calls counted in an earlier row must be
        // cleared first.
        for (CCSSObjectTester* tester : testers)
            tester->myCalls = 0;
        // The caller owns the slot. It is destroyed at the end of each pass, which also takes it
        // off its object's list.
        std::unique_ptr<CSlot> slot(GetSlotByName(c.object, c.slot));
        ASSERT_EQ(c.expected != nullptr, slot != nullptr)
            << c.object << "/" << c.slot << ": expected " << (c.expected ? "a slot" : "null") << ", got "
            << (slot ? "a slot" : "null");
        if (!slot)
            continue;
        // A slot made by name is attached to its object at once, although no signal holds it yet.
        EXPECT_EQ(static_cast<CSlotTarget*>(c.expected), slot->GetTarget()) << c.object << "/" << c.slot;
        EXPECT_EQ(static_cast<CSlotTarget*>(c.expected), slot->GetAttachedList())
            << c.object << "/" << c.slot;
        EXPECT_EQ(nullptr, slot->GetSignal());
        slot->Call();
        for (CCSSObjectTester* tester : testers)
        {
            // For "dup" this gives 1 for dupFirst and 0 for the other three, so a call that
            // reached the wrong object, or both of that name, would show.
            const int expected = tester == c.expected ? 1 : 0;
            EXPECT_EQ(expected, tester->myCalls)
                << c.object << "/" << c.slot << ": object " << tester->myName << " expected " << expected
                << " calls, got " << tester->myCalls;
        }
    }
    // Every slot the caller let go of has left its object again.
    for (CCSSObjectTester* tester : testers)
        EXPECT_TRUE(tester->GetSlots().empty()) << tester->myName;
}

// Naming works backwards from a slot: its function must match a registered prototype to give the
// slot name, and its object, if there is one, supplies the first name.
TEST(SSObjectTest, GetSlotNamesGivesInstanceAndSlotName)
{
    CCSSObjectTester test1("test1"), test2("test2");
    CUnregistered plain;
    std::unique_ptr<CSlot> byName(GetSlotByName("test1", "TestSlot"));
    CSlot direct(&test2, &CCSSObjectTester::TestSlot);
    CSlot unregisteredFunction(&test1, &CCSSObjectTester::NotNamed);
    CSlot unregisteredClass(&plain, &CUnregistered::Slot);
    CSlot prototype(static_cast<CCSSObjectTester*>(nullptr), &CCSSObjectTester::TestSlot);
    // The unary plus turns the lambda into a plain function pointer for the CSlot constructor.
    CSlot freeFunction(+[](int, int) {});

    struct Case
    {
        const char* what;
        const CSlot* slot;
        Names expected;
    };
    const Case cases[] = {
        {"by name", byName.get(), {"test1", "TestSlot"}},
        {"made directly", &direct, {"test2", "TestSlot"}},
        {"no object: the class name stays", &prototype, {"CCSSObjectTester", "TestSlot"}},
        {"unregistered function", &unregisteredFunction, {"", ""}},
        {"class that registers nothing", &unregisteredClass, {"", ""}},
        {"free function", &freeFunction, {"", ""}},
        {"no slot", nullptr, {"", ""}},
    };
    for (const Case& c : cases)
    {
        // A null slot is a valid argument here and gives two empty names.
        const Names got = GetSlotNames(c.slot);
        EXPECT_EQ(c.expected, got) << c.what << ": expected " << Show(c.expected) << ", got " << Show(got);
    }
    EXPECT_EQ("CCSSObjectTester", test1.GetClassName());
    EXPECT_EQ("", plain.GetClassName());
    EXPECT_EQ(nullptr, plain.GetSlot("Slot"));
}

// The flag is fixed in a slot when it is made. Copies and slots from GetSlot carry the flag of
// their prototype, while a slot built directly takes the class's flag as it stands at that moment.
TEST(SSObjectTest, RegisteredFlagsFollowTheOrderOfRegistration)
{
    CCSSObjectTester tester("t");
    CTwoSlots two("two");
    CSlotRegistry* registry = CSlotRegistry::GetSingletonPtr();
    struct Case
    {
        const char* what;
        // Each row owns its slot, and prototypes are copied rather than held, since they belong to
        // the registry.
        std::unique_ptr<CSlot> slot;
        bool expected;
    };
    Case cases[] = {
        // A registrar's prototype is made before the registrar sets the class's flag.
        {"first prototype of a class", std::unique_ptr<CSlot>(new CSlot(*registry->Find("CTwoSlots", "A"))),
         false},
        {"later prototype", std::unique_ptr<CSlot>(new CSlot(*registry->Find("CTwoSlots", "B"))), true},
        {"the tester's only prototype",
         std::unique_ptr<CSlot>(new CSlot(*registry->Find("CCSSObjectTester", "TestSlot"))), false},
        {"GetSlot from the first", std::unique_ptr<CSlot>(two.GetSlot("A")), false},
        {"GetSlot from a later one", std::unique_ptr<CSlot>(two.GetSlot("B")), true},
        {"GetSlot of the tester", std::unique_ptr<CSlot>(tester.GetSlot("TestSlot")), false},
        {"made directly after registration",
         std::unique_ptr<CSlot>(new CSlot(&tester, &CCSSObjectTester::TestSlot)), true},
        {"unregistered class",
         std::unique_ptr<CSlot>(new CSlot(static_cast<CUnregistered*>(nullptr), &CUnregistered::Slot)),
         false},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(c.slot) << c.what;
        EXPECT_EQ(c.expected, c.slot->IsRegistered())
            << c.what << ": expected " << c.expected << ", got " << c.slot->IsRegistered();
    }
    // The class itself counts as registered even though its first prototype says false; the two
    // flags are separate.
    EXPECT_TRUE(CSlotClassInfo<CTwoSlots>::GetSingletonPtr()->IsRegistered());
    EXPECT_FALSE(CSlotClassInfo<CUnregistered>::GetSingletonPtr()->IsRegistered());
}

TEST(SSObjectTest, RegistryFindsTheLaterOfTwoRegistrations)
{
    CSlotRegistry* registry = CSlotRegistry::GetSingletonPtr();
    struct Case
    {
        const char* className;
        const char* slotName;
        bool found;
    };
    // Both names must match in the same entry: "A" exists for CTwoSlots but is not found under
    // CCSSObjectTester.
    const Case cases[] = {
        {"CTwoSlots", "A", true},
        {"CTwoSlots", "B", true},
        {"CTwoSlots", "C", true},
        {"CTwoSlots", "TestSlot", false},
        {"CCSSObjectTester", "A", false},
        {"NoClass", "A", false},
        {"", "", false},
    };
    for (const Case& c : cases)
    {
        CSlot* prototype = registry->Find(c.className, c.slotName);
        EXPECT_EQ(c.found, prototype != nullptr)
            << c.className << "/" << c.slotName << ": expected " << (c.found ? "a prototype" : "null");
        if (prototype)
        {
            // A prototype stays unbound: it has no object, sits in no object's list and belongs to
            // no signal.
            EXPECT_EQ(nullptr, prototype->GetTarget());
            EXPECT_EQ(nullptr, prototype->GetAttachedList());
            EXPECT_EQ(nullptr, prototype->GetSignal());
        }
    }

    CTwoSlots two("two");
    std::unique_ptr<CSlot> c(two.GetSlot("C"));
    ASSERT_TRUE(c);
    c->Call();
    // Only the later registration of "C" runs. C1 is not called as well.
    EXPECT_EQ(std::vector<std::string>{"C2"}, two.myCalls);
    // The first prototype with that function names it.
    const Names c1 = GetSlotNames(std::unique_ptr<CSlot>(new CSlot(&two, &CTwoSlots::C1)).get());
    // Looking up by function finds C1's own prototype, so C1 is still named "C" although asking
    // for "C" by name leads to C2.
    EXPECT_EQ(Names("two", "C"), c1) << "got " << Show(c1);
}

TEST(SSObjectTest, ACopyOfAPrototypeHasItsOwnHolderAndNoPlace)
{
    CSlot* prototype = CSlotRegistry::GetSingletonPtr()->Find("CTwoSlots", "B");
    ASSERT_TRUE(prototype);
    CSlot copy(*prototype);
    // The copy has a holder of its own that compares equal, so it refers to the same function
    // without sharing the holder with the prototype.
    EXPECT_NE(prototype->GetHolder(), copy.GetHolder());
    EXPECT_TRUE(copy.GetHolder()->Equals(prototype->GetHolder()));
    EXPECT_EQ(prototype->IsRegistered(), copy.IsRegistered());
    EXPECT_EQ(nullptr, copy.GetTarget());
    EXPECT_EQ(nullptr, copy.GetAttachedList());
    EXPECT_EQ(nullptr, copy.GetSignal());
}

// Relies on no object from another test being alive, since the expected sizes count every object
// in the list.
TEST(SSObjectTest, TheObjectListFollowsTheLivingObjects)
{
    // Held by pointers so that the test can choose when each object dies.
    std::unique_ptr<CCSSObjectTester> first(new CCSSObjectTester("test1"));
    std::unique_ptr<CTwoSlots> second(new CTwoSlots("test2"));
    ASSERT_EQ(2u, GetSSObjectList().size());
    // New objects go to the end of the list, so the front is the first one made. The dynamic_cast
    // gets from the interface back to the concrete class.
    EXPECT_EQ(first.get(), dynamic_cast<CCSSObjectTester*>(GetSSObjectList().front()));
    EXPECT_EQ(second.get(), dynamic_cast<CTwoSlots*>(GetSSObjectList().back()));
    EXPECT_EQ(static_cast<ISSObject*>(second.get()), FindSSObject("test2"));

    // Destroying the last one frees the list; the next object starts a new one.
    first.reset();
    second.reset();
    // With no objects left, a lookup must give null and the list must still be readable as empty.
    EXPECT_EQ(nullptr, FindSSObject("test1"));
    EXPECT_TRUE(GetSSObjectList().empty());
    CCSSObjectTester again("test1");
    ASSERT_EQ(1u, GetSSObjectList().size());
    EXPECT_EQ(static_cast<ISSObject*>(&again), FindSSObject("test1"));
    // The name is resolved anew on each lookup, so "test1" now means the new object and not the
    // destroyed one.
    std::unique_ptr<CSlot> slot(GetSlotByName("test1", "TestSlot"));
    ASSERT_TRUE(slot);
    slot->Call();
    EXPECT_EQ(1, again.myCalls);
}

TEST(SSObjectTest, SavedConnectionsHaveTheirExactForm)
{
    tarn::test::ScratchDir scratch;
    CCSSObjectTester test1("test1"), test2("test2");
    CUnregistered plain;

    struct Case
    {
        const char* what;
        // Builds the slots on demand, because the objects they bind to exist only inside the test.
        // The lambdas capture nothing and so convert to this pointer type.
        std::vector<CSlot*> (*make)(CCSSObjectTester&, CCSSObjectTester&, CUnregistered&);
        std::string expected;
    };
    const Case cases[] = {
        {"one slot made directly",
         [](CCSSObjectTester& a, CCSSObjectTester&, CUnregistered&)
         { return std::vector<CSlot*>{new CSlot(&a, &CCSSObjectTester::TestSlot)}; },
         kSavedTestSlot},
        {"two, in connection order",
         [](CCSSObjectTester& a, CCSSObjectTester& b, CUnregistered&)
         {
             // test2 is connected first although test1 was constructed first, which shows that the
             // file follows the order of connection and not that of the object list.
             return std::vector<CSlot*>{new CSlot(&b, &CCSSObjectTester::TestSlot),
                                        new CSlot(&a, &CCSSObjectTester::TestSlot)};
         },
         "<rootelement>\n"
         "  <Slot function=\"TestSlot\" target=\"test2\" >\n"
         "  </Slot>\n"
         "  <Slot function=\"TestSlot\" target=\"test1\" >\n"
         "  </Slot>\n"
         "</rootelement>\n"},
        {"nothing for unregistered, free, unnamed and first-prototype slots",
         [](CCSSObjectTester& a, CCSSObjectTester&, CUnregistered& p)
         {
             // Each slot is left out for its own reason: a class without registrations, no object
             // at all, a function without a prototype, and a flag of false copied from the class's
             // first prototype. The last one could be named, so having a name is not enough to be
             // saved.
             return std::vector<CSlot*>{new CSlot(&p, &CUnregistered::Slot), new CSlot(+[](int, int) {}),
                                        new CSlot(&a, &CCSSObjectTester::NotNamed), a.GetSlot("TestSlot")};
         },
         "<rootelement>\n"
         "</rootelement>\n"},
    };
    for (const Case& c : cases)
    {
        CSignal signal;
        // The slots are handed to the signal, and the test does not delete them itself.
        for (CSlot* slot : c.make(test1, test2, plain))
            signal.Connect(slot);
        XmlSaveToFile(signal, "signal_test.xml", "rootelement");
        const std::string got = ReadFile("signal_test.xml");
        EXPECT_EQ(c.expected, got) << c.what << ": expected\n" << c.expected << "got\n" << got;
    }
}

TEST(SSObjectTest, SaveLoadEmitReachesTheNewObject)
{
    tarn::test::ScratchDir scratch;
    {
        // Both objects end with this block, the signal before the tester, so nothing but the file
        // links the saved connection to the object made later under the same name.
        std::unique_ptr<CCSSObjectTester> tester(new CCSSObjectTester("test1"));
        std::unique_ptr<CSignal> signal(new CSignal);
        signal->Connect(new CSlot(tester.get(), &CCSSObjectTester::TestSlot));
        XmlSaveToFile(*signal, "signal_test.xml", "rootelement");
        ASSERT_EQ(kSavedTestSlot, ReadFile("signal_test.xml"));
    }

    // Made before the load so that it sees any message written while loading or emitting.
    CLogRecorder log;
    CCSSObjectTester other("other");
    CCSSObjectTester tester("test1");
    CSignal signal;
    XmlLoadFromFile(signal, "signal_test.xml", "rootelement");
    ASSERT_EQ(1u, signal.GetSlots().size());
    const CSlot* loaded = signal.GetSlots().front();
    EXPECT_EQ(static_cast<CSlotTarget*>(&tester), loaded->GetTarget());
    // The saved slot was built directly and had the flag set, but the restored one takes it from
    // the prototype. The flag is therefore not kept across saving and loading.
    EXPECT_FALSE(loaded->IsRegistered()) << "restored through the class's first prototype";
    signal.Emit();
    EXPECT_EQ(1, tester.myCalls);
    EXPECT_EQ(0, other.myCalls);
    EXPECT_TRUE(log.texts.empty());
}

TEST(SSObjectTest, LoadingConnectsOnlyWhatItCanFind)
{
    tarn::test::ScratchDir scratch;
    struct Case
    {
        const char* what;
        // Null means that no file is written for the case.
        const char* file;
        std::vector<int> expectedCalls; // test1, test2
    };
    // Most rows use the root "r" although "rootelement" is passed to the load, and the row with
    // several slots still connects, so the root's name does not decide the result. In that row
    // "nobody" is skipped and the other three connect: test2, test1, test2, giving {1, 2}.
    const Case cases[] = {
        {"the saved form", kSavedTestSlot, {1, 0}},
        {"no object of that name",
         "<r>\n<Slot function=\"TestSlot\" target=\"test3\" >\n</Slot>\n</r>\n",
         {0, 0}},
        {"no slot of that name", "<r>\n<Slot function=\"Other\" target=\"test1\" >\n</Slot>\n</r>\n", {0, 0}},
        {"only a target", "<r>\n<Slot target=\"test1\" >\n</Slot>\n</r>\n", {0, 0}},
        {"only a function", "<r>\n<Slot function=\"TestSlot\" >\n</Slot>\n</r>\n", {0, 0}},
        {"another element", "<r>\n<Plug function=\"TestSlot\" target=\"test1\" >\n</Plug>\n</r>\n", {0, 0}},
        {"several, some unknown",
         "<r>\n<Slot function=\"TestSlot\" target=\"test2\" >\n</Slot>\n"
         "<Slot function=\"TestSlot\" target=\"nobody\" >\n</Slot>\n"
         "<Slot function=\"TestSlot\" target=\"test1\" >\n</Slot>\n"
         "<Slot function=\"TestSlot\" target=\"test2\" >\n</Slot>\n</r>\n",
         {1, 2}},
        {"a missing file", nullptr, {0, 0}},
    };
    // The file is removed first, since one left by the previous case would otherwise be read in
    // the case that needs it missing.
    for (const Case& c : cases)
    {
        ::remove("signal_test.xml");
        if (c.file)
            WriteFile("signal_test.xml", c.file);
        CLogRecorder log;
        CCSSObjectTester test1("test1"), test2("test2");
        CCSSObjectTester before("before");
        CSignal signal;
        // An existing connection shows that loading adds to the signal's slots and does not
        // replace them.
        signal.Connect(new CSlot(&before, &CCSSObjectTester::TestSlot));
        XmlLoadFromFile(signal, "signal_test.xml", "rootelement");
        // The signal's own slot stays first; loaded ones follow.
        ASSERT_FALSE(signal.GetSlots().empty()) << c.what;
        EXPECT_EQ(static_cast<CSlotTarget*>(&before), signal.GetSlots().front()->GetTarget()) << c.what;
        signal.Emit();
        const std::vector<int> got = {test1.myCalls, test2.myCalls};
        EXPECT_EQ(c.expectedCalls, got) << c.what << ": expected test1/test2 calls " << c.expectedCalls[0]
                                        << "/" << c.expectedCalls[1] << ", got " << got[0] << "/" << got[1];
        // Exactly one call means that loading neither dropped nor doubled the existing connection.
        EXPECT_EQ(1, before.myCalls) << c.what;
        // The message after the check is evaluated only on failure, when texts has at least one
        // entry, so front() is not reached on an empty vector.
        EXPECT_TRUE(log.texts.empty()) << c.what << ": logged " << log.texts.front();
    }
}

TEST(SSObjectTest, ResavingWritesOnlyConnectionsOfLaterPrototypes)
{
    tarn::test::ScratchDir scratch;
    // A comes from the first prototype of CTwoSlots and B from a later one. Alternating them shows
    // that both the call order and the filtering work slot by slot.
    WriteFile("signal_test.xml", "<rootelement>\n"
                                 "  <Slot function=\"A\" target=\"two\" >\n  </Slot>\n"
                                 "  <Slot function=\"B\" target=\"two\" >\n  </Slot>\n"
                                 "  <Slot function=\"A\" target=\"two\" >\n  </Slot>\n"
                                 "  <Slot function=\"B\" target=\"two\" >\n  </Slot>\n"
                                 "</rootelement>\n");
    CTwoSlots two("two");
    CSignal signal;
    XmlLoadFromFile(signal, "signal_test.xml", "rootelement");
    ASSERT_EQ(4u, signal.GetSlots().size());
    signal.Emit();
    // A flag of false does not stop a slot from being loaded or called; it matters only for
    // saving.
    EXPECT_EQ((std::vector<std::string>{"A", "B", "A", "B"}), two.myCalls);

    XmlSaveToFile(signal, "resaved.xml", "rootelement");
    // Of the four loaded slots both A entries are dropped, because their flag is false, and the
    // two B entries remain with their repetition kept.
    const std::string expected = "<rootelement>\n"
                                 "  <Slot function=\"B\" target=\"two\" >\n  </Slot>\n"
                                 "  <Slot function=\"B\" target=\"two\" >\n  </Slot>\n"
                                 "</rootelement>\n";
    EXPECT_EQ(expected, ReadFile("resaved.xml"));
}

TEST(SSObjectTest, ANamedObjectDestroyedWhileConnectedIsForgotten)
{
    tarn::test::ScratchDir scratch;
    CCSSObjectTester keep("test1");
    std::unique_ptr<CCSSObjectTester> doomed(new CCSSObjectTester("test2"));
    CSignal signal;
    // One connection is made by name and the next directly, to check that both kinds disappear
    // with their object.
    signal.Connect(GetSlotByName("test2", "TestSlot"));
    signal.Connect(new CSlot(doomed.get(), &CCSSObjectTester::TestSlot));
    signal.Connect(new CSlot(&keep, &CCSSObjectTester::TestSlot));
    // Never connected, so it stays with this pointer and must outlive the object it is bound to.
    std::unique_ptr<CSlot> unconnected(GetSlotByName("test2", "TestSlot"));

    doomed.reset();

    // Three slots were connected, and the two bound to the destroyed object have left the signal.
    ASSERT_EQ(1u, signal.GetSlots().size());
    EXPECT_EQ(nullptr, unconnected->GetTarget());
    EXPECT_EQ(nullptr, unconnected->GetHolder()->GetObject());
    // The function is still known, but without an object the first name falls back from "test2" to
    // the class name.
    EXPECT_EQ(Names("CCSSObjectTester", "TestSlot"), GetSlotNames(unconnected.get()));
    XmlSaveToFile(signal, "signal_test.xml", "rootelement");
    EXPECT_EQ(kSavedTestSlot, ReadFile("signal_test.xml"));
    // Emitting after the object is gone must reach only the remaining one.
    signal.Emit();
    EXPECT_EQ(1, keep.myCalls);
}

} // namespace
