/*
 * Checks a shared pointer whose reference counts live in a registry per object type, keyed by
 * address, so holders built separately from one raw pointer still share it. The test objects
 * report their own destruction through static members, which lets a test compare what was deleted,
 * and in which order, with what it expected. The fixture empties that record before each test and,
 * once the test's locals are gone, demands an empty registry for Tracked. Probe, Node and Early
 * have registries of their own that the fixture does not look at, so the tests using Probe and
 * Node check those themselves.
 */
#include "tarn/utils/smartptr/csmartptr.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

using namespace tarn;

namespace
{

// Records every delete, and how many references the registry still listed for the object right then.
struct Tracked
{
    // Shared by every Tracked and kept between tests, so it has to be cleared before a scenario
    // starts or older names would show up in its result.
    static std::vector<std::string> deleted;
    std::string name;
    explicit Tracked(const std::string& n) : name(n) {}
    virtual ~Tracked() { deleted.push_back(name); }
};
std::vector<std::string> Tracked::deleted;

typedef CSmartPtr<Tracked> Ptr;
typedef CSmartPtrRegistry<Tracked> Registry;

// Asks the registry by address instead of going through a pointer object. Null is a valid
// argument, since null references can be registered as well.
int Refs(const Tracked* t)
{
    return Registry::GetSingletonPtr()->CountReferences(t);
}

// Turns a delete list into one comparable string in delete order: no entries give "[]", a then b
// give "[a,b]".
std::string Join(const std::vector<std::string>& v)
{
    std::string s;
    for (const std::string& x : v)
        s += (s.empty() ? "" : ",") + x;
    return "[" + s + "]";
}

class SmartPtrTest : public ::testing::Test
{
protected:
    void SetUp() override { Tracked::deleted.clear(); }
    void TearDown() override
    {
        // Runs after the test body has returned, so its local pointers are already destroyed and a
        // remaining entry means a reference was not given back.
        EXPECT_TRUE(Registry::GetSingletonPtr()->IsEmpty()) << "every reference must be gone at the end";
    }
};

} // namespace

// Sharing scenarios: what has been deleted, in order, at a checkpoint inside the scope and after it.
// Taking ownership of a raw pointer is always spelled out: no implicit conversion hands an object over.
static_assert(!std::is_convertible_v<int*, tarn::CSmartPtr<int>>, "the raw-pointer constructor is explicit");
static_assert(std::is_constructible_v<tarn::CSmartPtr<int>, int*>, "a raw pointer still makes a holder");

TEST_F(SmartPtrTest, ObjectIsDeletedOnceAfterItsLastHolder)
{
    struct Case
    {
        const char* name;
        // Copies the delete list into atCheckpoint while its pointers are still alive. It has to
        // be a copy, because the list goes on growing when the lambda's locals are destroyed.
        std::function<void(std::vector<std::string>& atCheckpoint)> run;
        std::string checkpoint; // deletes seen while holders remain
        std::string after;      // deletes seen once every holder is gone
    };
    const Case cases[] = {
        {"two pointers built from one raw pointer",
         [](std::vector<std::string>& cp)
         {
             Tracked* raw = new Tracked("a");
             Ptr first(raw);
             {
                 // A second holder made from the raw address, not from first. Both must land on
                 // the same count (2 here), otherwise the end of this inner scope would delete an
                 // object that first still uses.
                 Ptr second(raw);
                 EXPECT_EQ(Refs(raw), 2);
             }
             cp = Tracked::deleted;
             EXPECT_EQ(first.Get(), raw);
         },
         "[]", "[a]"},
        {"copies and assignments share",
         [](std::vector<std::string>& cp)
         {
             Ptr a(new Tracked("a"));
             Ptr b(a);
             Ptr c;
             c = b;
             // One reference each for a, b and c. Releasing two of them leaves c as the last
             // holder, so nothing may be deleted by the checkpoint.
             EXPECT_EQ(Refs(a.Get()), 3);
             a.Release();
             b.Release();
             cp = Tracked::deleted;
             EXPECT_TRUE(c.IsValid());
         },
         "[]", "[a]"},
        {"self-assignment, raw and smart",
         [](std::vector<std::string>& cp)
         {
             Ptr a(new Tracked("a"));
             Ptr b(a);
             // Covers three ways of assigning the address already held: the same pointer object,
             // its raw address, and another holder of it. A reference added or dropped by one of
             // them would move the count away from 2.
             Ptr& alias = a;
             a = alias;
             a = a.Get();
             a = b;
             b = a;
             EXPECT_EQ(Refs(a.Get()), 2) << "the registry's list must be unchanged";
             cp = Tracked::deleted;
         },
         "[]", "[a]"},
        {"sole holder assigned itself",
         [](std::vector<std::string>& cp)
         {
             // With a single reference, dropping the old object before looking at the new one
             // would bring the count to 0 and delete what is being assigned. The later read of
             // a->name needs the object alive.
             Ptr a(new Tracked("a"));
             Ptr& alias = a;
             a = alias;
             a = a.Get();
             cp = Tracked::deleted;
             EXPECT_EQ(a->name, "a");
             EXPECT_EQ(Refs(a.Get()), 1);
         },
         "[]", "[a]"},
        {"successive new objects on one pointer",
         [](std::vector<std::string>& cp)
         {
             Ptr p(new Tracked("a"));
             // Works although the raw-pointer constructor is explicit, because assignment accepts
             // a raw pointer directly. The old object "a" loses its only holder and is deleted
             // here.
             p = new Tracked("b");
             // The temporary and p both hold "c" until the end of the statement, so the
             // temporary's destruction leaves one reference and "c" lives until the next
             // assignment.
             p = Ptr(new Tracked("c"));
             p = new Tracked("d");
             cp = Tracked::deleted;
         },
         "[a,b,c]", "[a,b,c,d]"},
        {"a still shared old object survives reassignment",
         [](std::vector<std::string>& cp)
         {
             Ptr p(new Tracked("a"));
             // Keeps "a" alive when p moves on to "b". Locals are destroyed in reverse order of
             // declaration, which is why the final list is [a,b] and not [b,a].
             Ptr keep(p);
             p = new Tracked("b");
             cp = Tracked::deleted;
             EXPECT_EQ(keep->name, "a");
         },
         "[]", "[a,b]"}, // keep is destroyed before p
        {"release then reassign the same pointer object",
         [](std::vector<std::string>& cp)
         {
             Ptr p(new Tracked("a"));
             p.Release();
             // The first Release deleted "a" and left p empty. Releasing again must neither delete
             // nor unregister anything, and p must remain usable for "b".
             p.Release();
             p = new Tracked("b");
             cp = Tracked::deleted;
         },
         "[a]", "[a,b]"},
    };
    for (const Case& c : cases)
    {
        // SetUp runs once per test, not once per row, so each row has to start with its own empty
        // list.
        Tracked::deleted.clear();
        std::vector<std::string> atCheckpoint;
        // When this returns the scenario's pointers are gone, so the checkpoint copy and the final
        // list can both be compared.
        c.run(atCheckpoint);
        EXPECT_EQ(Join(atCheckpoint), c.checkpoint)
            << c.name << ": expected deletes " << c.checkpoint << " while held, got " << Join(atCheckpoint);
        EXPECT_EQ(Join(Tracked::deleted), c.after)
            << c.name << ": expected deletes " << c.after << " at the end, got " << Join(Tracked::deleted);
        EXPECT_TRUE(Registry::GetSingletonPtr()->IsEmpty()) << c.name;
    }
}

// The old object goes before the new one is registered: at the old one's delete the new one has no
// reference yet.
namespace
{
struct Probe
{
    static const Probe* watched;
    // Starts at -1, a value no count can have, so a 0 proves that the destructor ran and asked.
    static int refsOfWatchedAtDelete;
    virtual ~Probe()
    {
        refsOfWatchedAtDelete = CSmartPtrRegistry<Probe>::GetSingletonPtr()->CountReferences(watched);
    }
};
const Probe* Probe::watched = nullptr;
int Probe::refsOfWatchedAtDelete = -1;
} // namespace

TEST_F(SmartPtrTest, AssignmentDeletesOldObjectBeforeRegisteringNewOne)
{
    CSmartPtr<Probe> p(new Probe);
    Probe* next = new Probe;
    // Must be set before the assignment, since the first Probe's destructor reads it in the middle
    // of that assignment.
    Probe::watched = next;
    p = next;
    EXPECT_EQ(Probe::refsOfWatchedAtDelete, 0)
        << "expected the new object unregistered when the old one died";
    EXPECT_EQ(CSmartPtrRegistry<Probe>::GetSingletonPtr()->CountReferences(next), 1);
    // Cleared before the release so that the second Probe, when it dies, asks about null and not
    // about its own address.
    Probe::watched = nullptr;
    p.Release();
    EXPECT_TRUE(CSmartPtrRegistry<Probe>::GetSingletonPtr()->IsEmpty());
}

// Separates an empty pointer, which has no registry entry, from one that registered the null
// address. Both look null from outside, and only the reference count tells them apart.
TEST_F(SmartPtrTest, EmptyAndNullPointers)
{
    struct Case
    {
        const char* name;
        std::function<Ptr()> make;
        int nullRefs; // references registered under the null address while it lives
    };
    const Case cases[] = {
        {"default constructed", [] { return Ptr(); }, 0},
        {"built from null", [] { return Ptr(static_cast<Tracked*>(nullptr)); }, 1},
        {"copy of an empty pointer",
         []
         {
             Ptr empty;
             // The copy registers null although its source has no entry, hence the expected count
             // of 1 for this row.
             return Ptr(empty);
         },
         1},
        {"empty assigned null",
         []
         {
             Ptr p;
             // Assigning null to an empty pointer adds no reference. The 0 also depends on p being
             // returned without a copy, as copying an empty pointer would register null once.
             p = static_cast<Tracked*>(nullptr);
             return p;
         },
         0},
    };
    for (const Case& c : cases)
    {
        Tracked::deleted.clear();
        {
            // Copy elision hands over the pointer built inside make() without a further copy.
            Ptr p = c.make();
            EXPECT_TRUE(p.IsNull()) << c.name;
            EXPECT_FALSE(p.IsValid()) << c.name;
            EXPECT_TRUE(p == 0) << c.name;
            EXPECT_FALSE(p != 0) << c.name;
            EXPECT_EQ(p.Get(), nullptr) << c.name;
            EXPECT_EQ(Refs(nullptr), c.nullRefs)
                << c.name << ": expected " << c.nullRefs << " null references, got " << Refs(nullptr);
        }
        EXPECT_TRUE(Tracked::deleted.empty()) << c.name << ": a null pointer deletes nothing";
        // Null references have to be given back like others, so the count is 0 again once p has
        // left the inner scope.
        EXPECT_EQ(Refs(nullptr), 0) << c.name;
    }
}

TEST_F(SmartPtrTest, Comparisons)
{
    Tracked* raw = new Tracked("a");
    // Lives on the stack and lends only its address to a comparison. It must not be given to a
    // Ptr, which would try to delete it.
    Tracked other("b");
    // empty has no registry entry while none has registered null, yet the two must compare equal.
    Ptr a(raw), b(raw), empty, none(static_cast<Tracked*>(nullptr));
    struct Case
    {
        const char* name;
        bool got;
        bool expected;
    };
    const Case cases[] = {
        {"a == raw", a == raw, true},
        {"a == other", a == &other, false},
        {"a == b (same object)", a == b, true},
        {"a == empty", a == empty, false},
        {"empty == none", empty == none, true},
        {"a == 0", a == 0, false},
        {"a != 0", a != 0, true},
        {"none == 0", none == 0, true},
        {"empty == nullptr", empty == nullptr, true},
        {"a.IsValid()", a.IsValid(), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.name << ": expected " << c.expected << ", got " << c.got;
    EXPECT_EQ(a->name, "a");
}

// An object whose destructor releases other smart pointers of the same type re-enters the registry
// while it is deleting: a chain must unwind completely.
namespace
{
// The destructor body counts first and the member next is destroyed after it, so deleting one node
// releases the following one from inside the first delete.
struct Node
{
    static int deleted;
    CSmartPtr<Node> next;
    virtual ~Node() { ++deleted; }
};
int Node::deleted = 0;
} // namespace

TEST_F(SmartPtrTest, ChainOfOwnersUnwindsThroughRegistry)
{
    Node::deleted = 0;
    {
        CSmartPtr<Node> head(new Node);
        // A raw pointer walks down the chain without adding references, so each node is held just
        // by its predecessor's next.
        Node* tail = head.Get();
        for (int i = 0; i < 100; ++i)
        {
            tail->next = new Node;
            tail = tail->next.Get();
        }
        CSmartPtr<Node> alsoTail(tail);
        // The chain has 101 nodes: the head and 100 added ones. Node 0 loses its only holder and
        // takes the following 99 with it, and the last survives because alsoTail holds it too.
        head.Release();
        EXPECT_EQ(Node::deleted, 100) << "every node but the separately held tail goes";
    }
    EXPECT_EQ(Node::deleted, 101);
    EXPECT_TRUE(CSmartPtrRegistry<Node>::GetSingletonPtr()->IsEmpty());
}

// Registries outlive everything, so a static smart pointer destroyed at exit still finds its own.
namespace
{
struct Early
{
    int value = 5;
    virtual ~Early() {}
};
// Registers during static initialisation and is released only at program exit, so the registry
// must be usable at both times.
CSmartPtr<Early> s_static(new Early);
} // namespace

TEST_F(SmartPtrTest, StaticPointerHoldsFromStartUp)
{
    // An assertion that stops the test, because the next line dereferences the pointer.
    ASSERT_TRUE(s_static.IsValid());
    EXPECT_EQ(s_static->value, 5);
    EXPECT_EQ(CSmartPtrRegistry<Early>::GetSingletonPtr()->CountReferences(s_static.Get()), 1);
}
