/*
 * Tests the node type that the XML trees are made of: name, content, ordered children and named
 * attributes. Attributes can be reached by name or by the position in which they were first added,
 * and both ways must lead to the same value. Further tests cover out-of-range and missing lookups,
 * which fail an assertion and still return an empty result, and the deletion of whole trees
 * through their root.
 */
#include "tarn/utils/xml/cxmlnode.h"
#include "tests/support/expectasserts.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using tarn::CAnyContainer;
using tarn::CAnyContainerCast;
using tarn::CXmlNode;
using tarn::test::FailedAssertions;
using tarn::test::IfAssertionsOn;

// Counts the live copies of itself, so a test can see every attribute value of a tree go exactly once.
struct Tracked
{
    // Shared by every instance, so a test that uses it sets it to 0 first.
    static int live;
    Tracked() { ++live; }
    // Must count as well, because a value put into a container is copied from a temporary. The
    // temporary's destructor takes its own count back, leaving one per stored value. Declaring
    // this constructor also means there is no implicit move, so moves are counted here too.
    Tracked(const Tracked&) { ++live; }
    ~Tracked() { --live; }
};
int Tracked::live = 0;

TEST(XmlNode, NewNodeIsEmpty)
{
    CXmlNode node;
    EXPECT_EQ("", node.GetName());
    EXPECT_EQ("", node.GetContent());
    EXPECT_EQ(nullptr, node.GetParent());
    EXPECT_EQ(0, node.GetChildCount());
    EXPECT_EQ(0, node.GetAttributeCount());
    EXPECT_TRUE(node.IsLeaf());
    EXPECT_TRUE(node.HasNoAttributes());
}

TEST(XmlNode, ChildrenKeepTheirOrderAndParent)
{
    CXmlNode root;
    // Not in alphabetical order, so a node that sorted its children would fail.
    const char* names[] = {"c", "a", "b"};
    for (const char* name : names)
    {
        // Children have to come from new, since the parent deletes them; root itself is on the
        // stack and does so at the end of the test.
        CXmlNode* child = new CXmlNode;
        child->SetName(name);
        root.AddChild(child);
        EXPECT_EQ(&root, child->GetParent());
        EXPECT_EQ(child, root.GetChild(root.GetChildCount() - 1));
    }
    ASSERT_EQ(3, root.GetChildCount());
    EXPECT_FALSE(root.IsLeaf());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(names[i], root.GetChild(i)->GetName()) << "child " << i;
    // 3 is one past the last child and -1 lies before the first. Both must return null besides
    // failing the assertion. The expected condition is compared as text, so rewording it in the
    // node class means changing it here.
    for (int outside : {3, -1})
        EXPECT_EQ(IfAssertionsOn({"i >= 0 && i < GetChildCount()"}),
                  FailedAssertions([&] { EXPECT_EQ(nullptr, root.GetChild(outside)); }))
            << "child " << outside;
}

TEST(XmlNode, AttributesKeepFirstValueAndInsertionPositions)
{
    CXmlNode node;
    node.AddAttribute("y", CAnyContainer(std::string("first")));
    node.AddAttribute("x", CAnyContainer(1));
    // The second x neither replaces the value 1 nor takes a position, so the count stays at 2.
    node.AddAttribute("x", CAnyContainer(2));

    EXPECT_EQ(2, node.GetAttributeCount());
    EXPECT_FALSE(node.HasNoAttributes());
    EXPECT_TRUE(node.HasAttribute("x"));
    EXPECT_FALSE(node.HasAttribute("X"));
    EXPECT_EQ(1, CAnyContainerCast<int>(node.GetAttribute("x")));

    struct Case
    {
        int position;
        std::string name;
    };
    const Case cases[] = {{0, "y"}, {1, "x"}, {2, ""}, {-1, ""}};
    for (const Case& c : cases)
    {
        // Positions 2 and -1 are outside the two attributes: they must fail the assertion and give
        // an empty name, while 0 and 1 must fail none.
        const bool outside = c.position < 0 || c.position >= node.GetAttributeCount();
        EXPECT_EQ(IfAssertionsOn(outside ? std::vector<std::string>{"i >= 0 && i < GetAttributeCount()"}
                                         : std::vector<std::string>()),
                  FailedAssertions(
                      [&]
                      {
                          EXPECT_EQ(c.name, node.GetAttributeName(c.position))
                              << "position " << c.position << ": expected \"" << c.name << "\"";
                      }));
    }
    EXPECT_EQ("first", CAnyContainerCast<std::string>(node.GetAttributeValue(0)));
    EXPECT_EQ(1, CAnyContainerCast<int>(node.GetAttributeValue(1)));
}

// Names added out of name order, with repeats between them: each position keeps the name that took it.
TEST(XmlNode, AttributeNameAtEachPositionFollowsInsertionNotNameOrder)
{
    CXmlNode node;
    const char* added[] = {"m", "b", "z", "b", "A", "m", "a", "zz", "A", "c"};
    // Each value is the index of its entry in the array, so a stored value tells which of the
    // repeated names was kept.
    for (int i = 0; i < 10; ++i)
        node.AddAttribute(added[i], CAnyContainer(i));
    struct Case
    {
        int position;
        std::string name;
        int value;
    };
    // The repeats at indexes 3, 5 and 8 are dropped, which leaves seven attributes. A therefore
    // has position 3 but value 4, and c has position 6 but value 9.
    const Case cases[] = {{0, "m", 0}, {1, "b", 1},  {2, "z", 2}, {3, "A", 4},
                          {4, "a", 6}, {5, "zz", 7}, {6, "c", 9}};
    ASSERT_EQ(7, node.GetAttributeCount());
    for (const Case& c : cases)
    {
        const std::string name = node.GetAttributeName(c.position);
        EXPECT_EQ(c.name, name) << "position " << c.position << ": expected " << c.name << ", got " << name;
        const int value = CAnyContainerCast<int>(node.GetAttributeValue(c.position));
        EXPECT_EQ(c.value, value) << "position " << c.position << ": expected " << c.value << ", got "
                                  << value;
        EXPECT_EQ(c.value, CAnyContainerCast<int>(node.GetAttribute(c.name))) << c.name;
    }
}

TEST(XmlNode, AttributeStaysReadableAfterItsCopyIsGone)
{
    // Copying an attribute hands its value to the copy; the node must still read it once the copy is
    // gone (ASan reports a read of freed memory otherwise).
    CXmlNode node;
    node.AddAttribute("name", CAnyContainer(std::string("trapeze")));
    node.AddAttribute("count", CAnyContainer(3));
    // The second round copies from a node whose earlier copies are already destroyed.
    for (int round = 0; round < 2; ++round)
    {
        {
            // One copy is made by name and one by position, so both ways of access are covered.
            // The inner block ends their lives before the node is read again.
            CAnyContainer name = node.GetAttribute("name");
            CAnyContainer count(node.GetAttributeValue(1));
            EXPECT_EQ("trapeze", CAnyContainerCast<std::string>(name));
            EXPECT_EQ(3, CAnyContainerCast<int>(count));
        }
        EXPECT_EQ("trapeze", CAnyContainerCast<std::string>(node.GetAttribute("name"))) << "round " << round;
        EXPECT_EQ(3, CAnyContainerCast<int>(node.GetAttribute("count"))) << "round " << round;
    }
}

TEST(XmlNode, ReadsWithBrokenRequirementsGiveAnEmptyValue)
{
    CXmlNode node;
    node.AddAttribute("x", CAnyContainer(7));
    const std::vector<std::string> missing = IfAssertionsOn({"myAttributes.HasKey(name)"});
    EXPECT_EQ(missing, FailedAssertions([&] { EXPECT_EQ("", node.GetAttribute("missing").ToString()); }));
    // Assigning to the value returned for a missing name must not create an attribute; the count
    // checked at the end is still 1.
    EXPECT_EQ(missing, FailedAssertions([&] { node.GetAttribute("missing") = 5; }));
    EXPECT_EQ(IfAssertionsOn({"i >= 0 && i < GetAttributeCount()"}),
              FailedAssertions([&] { EXPECT_EQ("", node.GetAttributeValue(3).ToString()); }));
    EXPECT_EQ(1, node.GetAttributeCount());
}

// The node stores text as given: entities belong to the file format (parser and writer).
TEST(XmlNode, ContentIsStoredUnchanged)
{
    // Text that has the look of an entity shows any decoding or encoding: decoded once,
    // "&amp;amp;" would turn into "&amp;".
    const std::string texts[] = {"a &lt; b", "&amp;amp;", "a < b & \"c\"", "&#65;", "plain"};
    for (const std::string& text : texts)
    {
        CXmlNode node;
        node.SetContent(text);
        EXPECT_EQ(text, node.GetContent());
    }
}

TEST(XmlNode, DeletingTheRootDestroysEveryDescendantOnce)
{
    Tracked::live = 0;
    CXmlNode* root = new CXmlNode;
    int nodes = 0;
    // Two levels of fan-out plus a chain, each node holding one tracked value.
    for (int i = 0; i < 4; ++i)
    {
        CXmlNode* child = new CXmlNode;
        child->AddAttribute("t", CAnyContainer(Tracked()));
        root->AddChild(child);
        ++nodes;
        CXmlNode* parent = child;
        for (int j = 0; j < 3; ++j)
        {
            CXmlNode* grandchild = new CXmlNode;
            grandchild->AddAttribute("t", CAnyContainer(Tracked()));
            parent->AddChild(grandchild);
            parent = grandchild;
            ++nodes;
        }
    }
    // Four children, each followed by a chain of three, give 16 nodes with one value each; root
    // has none. Equality here also shows that no temporary copies are left over.
    EXPECT_EQ(nodes, Tracked::live);
    delete root;
    EXPECT_EQ(0, Tracked::live);
}

TEST(XmlNode, DeletingAVeryDeepTreeDoesNotRecurse)
{
    CXmlNode* root = new CXmlNode;
    CXmlNode* node = root;
    // Makes a single chain 300000 levels deep. A destructor that called itself for each level
    // could use up the stack, so the deletion has to work through the nodes without nesting calls.
    // Returning from the delete is the whole check.
    for (int i = 0; i < 300000; ++i)
    {
        CXmlNode* child = new CXmlNode;
        node->AddChild(child);
        node = child;
    }
    delete root;
}

} // namespace
