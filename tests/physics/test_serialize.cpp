/*
 * Checks that physics objects keep their state through an XML tree. Write and Read make the same
 * Serialize call over a CXmlFileSys opened with 1 for writing or 0 for reading, and Render
 * flattens the tree so that two trees compare as strings. Bodies travel as ids from the shared
 * BodyIdRegistry, so a test that names bodies holds a Bodies fixture alive through both
 * directions. The round trip writes an object, reads it into a fresh one from a factory and writes
 * that again; the other tests cover the attribute forms, partial input and ids without a body.
 */
#include "physicstest.h"

#include "tarn/physics/bodyidregistry.h"
#include "tarn/physics/force.h"
#include "tarn/physics/forcefactory.h"
#include "tarn/physics/jointfactory.h"
#include "tarn/physics/joints/jointrigid.h"
#include "tarn/physics/joints/jointspring.h"
#include "tarn/physics/physicsxml.h"
#include "tarn/utils/xml/cxmlnode.h"

#include <memory>
#include <sstream>

namespace
{

using tarn::Body;
using tarn::BodyIdRegistry;
using tarn::CMatrix22;
using tarn::CVector2;
using tarn::CXmlFileSys;
using tarn::CXmlNode;
using tarn::test::Near;

// The cast is given a non-const container, hence the const_cast; the value is only read.
std::string Text(const tarn::CAnyContainer& value)
{
    return tarn::CAnyContainerCast<std::string>(const_cast<tarn::CAnyContainer&>(value));
}

// The node as one line: name, attributes, content and children, for comparing trees.
std::string Render(CXmlNode* node)
{
    std::ostringstream out;
    out << "<" << node->GetName();
    for (int i = 0; i < node->GetAttributeCount(); ++i)
        out << " " << node->GetAttributeName(i) << "=" << Text(node->GetAttributeValue(i));
    out << ">" << node->GetContent();
    for (int i = 0; i < node->GetChildCount(); ++i)
        out << Render(node->GetChild(i));
    return out.str() + "</>";
}

// Lists direct children in document order, so comparing two lists checks the order of the fields
// as well as their presence.
std::vector<std::string> ChildNames(CXmlNode* node)
{
    std::vector<std::string> names;
    for (int i = 0; i < node->GetChildCount(); ++i)
        names.push_back(node->GetChild(i)->GetName());
    return names;
}

// The caller owns the returned tree. The root name is the caller's choice: the type of the object
// is not stored in it, which is why the round trip carries the type name separately.
template <class T> std::unique_ptr<CXmlNode> Write(T& object, const char* element)
{
    std::unique_ptr<CXmlNode> node(new CXmlNode);
    node->SetName(element);
    CXmlFileSys filesys(node.get(), 1);
    object.Serialize(&filesys);
    return node;
}

// The node stays with the caller and must survive reading, because the round trip reads some trees
// a second time.
template <class T> void Read(T& object, CXmlNode* node)
{
    CXmlFileSys filesys(node, 0);
    object.Serialize(&filesys);
}

// Resetting first makes the ids independent of earlier tests: a gets 1, b gets 2, and stranger
// stays unregistered on purpose. The destructor body runs before the members are destroyed, so the
// shared registry is cleared while a and b still exist.
struct Bodies
{
    Body a, b, stranger;
    Bodies()
    {
        BodyIdRegistry::Reset();
        BodyIdRegistry::GetSingletonPtr()->Add(&a);
        BodyIdRegistry::GetSingletonPtr()->Add(&b);
    }
    ~Bodies() { BodyIdRegistry::Reset(); }
};

TEST(PhysicsXml, VectorAndMatrixForms)
{
    CVector2 v(1.5f, -2.25f);
    std::unique_ptr<CXmlNode> node(tarn::XmlConvertTo(v, "Position"));
    EXPECT_EQ("<Position x=1.5 y=-2.25></>", Render(node.get()));
    CMatrix22 m(CVector2(1, 2), CVector2(3, 4.5f));
    std::unique_ptr<CXmlNode> matrix(tarn::XmlConvertTo(m, "M"));
    EXPECT_EQ("<M x1=1 y1=2 x2=3 y2=4.5></>", Render(matrix.get()));

    // Reading takes the attributes that are there.
    CXmlNode partial;
    // One node serves both readers: the vector picks up y and ignores x2, the matrix picks up x2
    // and ignores y. Whatever has no attribute keeps the 1 it was constructed with.
    partial.AddAttribute("y", tarn::CAnyContainer(std::string("7")));
    partial.AddAttribute("x2", tarn::CAnyContainer(std::string("8")));
    CVector2 read(1, 1);
    tarn::XmlConvertFrom(&partial, &read);
    EXPECT_TRUE(Near(CVector2(1, 7), read, 0.0f));
    CMatrix22 readMatrix(CVector2(1, 1), CVector2(1, 1));
    tarn::XmlConvertFrom(&partial, &readMatrix);
    EXPECT_TRUE(Near(CVector2(1, 1), readMatrix.col1, 0.0f));
    EXPECT_TRUE(Near(CVector2(8, 1), readMatrix.col2, 0.0f));
}

TEST(PhysicsXml, JointsAndForcesRoundTrip)
{
    Bodies bodies;
    tarn::JointRigid rigid;
    rigid.body1 = &bodies.a;
    rigid.body2 = &bodies.b;
    rigid.M = CMatrix22(CVector2(1, 2), CVector2(3, 4));
    rigid.LocalAnchor1.Set(0.5f, -1);
    rigid.LocalAnchor2.Set(0, 2);
    rigid.R1.Set(0.25f, 0.125f);
    rigid.R2.Set(-3, 1);
    rigid.Bias.Set(6, 7);
    rigid.AccumulatedImpulse.Set(-0.5f, 9);
    rigid.BiasFactor = 0.3f;
    rigid.Softness = 0.01f;
    tarn::JointSpring spring;
    // The bodies are the other way round than in the rigid joint, so a swap of the two ids would
    // show up as 1, 2 instead of 2, 1.
    spring.body1 = &bodies.b;
    spring.body2 = &bodies.a;
    spring.Strech = 3;
    spring.Compress = 2;
    spring.Damping = 0.5f;
    spring.RestLength = 1.25f;
    // Not zero, so that the check on springBack below can tell a dropped impulse from a restored
    // one.
    spring.impulse.Set(5, 5);
    tarn::ForceConstant constant(CVector2(0, 10));
    tarn::ForceField field;
    field.strength = -2;
    field.radius = 4;
    field.position.Set(1, 2);
    tarn::ForceFieldOnBody onBody;
    onBody.strength = 1.5f;
    onBody.radius = 3;
    onBody.position.Set(-1, 0);
    onBody.body = &bodies.b;

    struct Case
    {
        const char* type;
        std::unique_ptr<CXmlNode> written;
        std::string attributes; // rendered start of the element
        std::vector<std::string> children;
    };
    // Case holds a unique_ptr and can only be moved; filling the vector from an initializer list
    // would need copies.
    std::vector<Case> cases;
    cases.push_back({"JointRigid",
                     Write(rigid, "Joint"),
                     "<Joint body1_id=1 body2_id=2>",
                     {"M", "LocalAnchor1", "LocalAnchor2", "R1", "R2", "Bias", "AccumulatedImpulse",
                      "BiasFactor", "Softness"}});
    cases.push_back({"JointSpring",
                     Write(spring, "Joint"),
                     "<Joint body1_id=2 body2_id=1>",
                     {"Strech", "Compress", "Damping", "RestLength"}});
    cases.push_back({"ForceConstant", Write(constant, "Force"), "<Force>", {"Force"}});
    cases.push_back({"ForceField", Write(field, "Force"), "<Force>", {"Force", "Radius", "Position"}});
    cases.push_back(
        {"ForceFieldOnBody", Write(onBody, "Force"), "<Force body_id=2>", {"Force", "Radius", "Position"}});

    for (Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        const std::string rendered = Render(c.written.get());
        // Position 0 means the rendered text starts with the expected element, ids included; the
        // children are compared separately.
        EXPECT_EQ(0u, rendered.find(c.attributes)) << "expected " << c.attributes << ", got " << rendered;
        EXPECT_EQ(c.children, ChildNames(c.written.get()));

        // Read into a fresh object from the factory, then written again: the same tree.
        const bool joint = c.type[0] == 'J';
        std::string again;
        if (joint)
        {
            std::unique_ptr<tarn::Joint> j(tarn::JointFactory::GetSingletonPtr()->Create(c.type));
            Read(*j, c.written.get());
            // The temporary tree lives until the end of this statement, and Render returns its own
            // string, so nothing dangles afterwards.
            again = Render(Write(*j, "Joint").get());
            EXPECT_TRUE(j->GetBody1() == &bodies.a || j->GetBody1() == &bodies.b);
        }
        else
        {
            std::unique_ptr<tarn::Force> f(tarn::ForceFactory::GetSingletonPtr()->Create(c.type));
            Read(*f, c.written.get());
            again = Render(Write(*f, "Force").get());
        }
        EXPECT_EQ(rendered, again);
    }
    EXPECT_EQ("<Force>1.5</>", Render(cases[4].written->GetChild(0)));
    EXPECT_EQ("<Position x=-1 y=0></>", Render(cases[4].written->GetChild(2)));

    tarn::JointSpring springBack;
    // Equal text alone would not show that ids lead back to the right objects, so the pointers are
    // compared on concrete types here.
    Read(springBack, cases[1].written.get());
    EXPECT_EQ(&bodies.b, springBack.body1);
    EXPECT_EQ(&bodies.a, springBack.body2);
    EXPECT_TRUE(Near(CVector2(0, 0), springBack.impulse, 0.0f)) << "the impulse is not saved";
    tarn::ForceFieldOnBody onBodyBack;
    Read(onBodyBack, cases[4].written.get());
    EXPECT_EQ(&bodies.b, onBodyBack.GetBody());
}

TEST(PhysicsXml, MissingFieldsAndUnknownBodies)
{
    Bodies bodies;
    // A body that is not registered is written as -1.
    tarn::JointRigid joint;
    joint.Attach(&bodies.a, &bodies.stranger, CVector2(0, 0));
    std::unique_ptr<CXmlNode> written = Write(joint, "Joint");
    EXPECT_EQ(0u, Render(written.get()).find("<Joint body1_id=1 body2_id=-1>"));
    tarn::ForceFieldOnBody onStranger;
    onStranger.body = &bodies.stranger;
    EXPECT_EQ(0u, Render(Write(onStranger, "Force").get()).find("<Force body_id=-1>"));

    // Only the two anchors, and ids that name no body: the rest stays as constructed.
    CXmlNode node;
    node.SetName("Joint");
    // Id 7 is not registered and body2_id is absent altogether; both ways must end in a null body.
    node.AddAttribute("body1_id", tarn::CAnyContainer(7));
    node.AddChild(tarn::XmlConvertTo(CVector2(1, 2), "LocalAnchor1"));
    node.AddChild(tarn::XmlConvertTo(CVector2(3, 4), "LocalAnchor2"));
    tarn::JointRigid read;
    Read(read, &node);
    EXPECT_TRUE(Near(CVector2(1, 2), read.LocalAnchor1, 0.0f));
    EXPECT_TRUE(Near(CVector2(3, 4), read.LocalAnchor2, 0.0f));
    EXPECT_FLOAT_EQ(0.2f, read.BiasFactor);
    EXPECT_EQ(0.0f, read.Softness);
    EXPECT_EQ(nullptr, read.body1);
    EXPECT_EQ(nullptr, read.body2);

    // None of the spring's own fields occur in this node, so RestLength keeps the 2 set beforehand
    // and Strech its initial 0.
    tarn::JointSpring spring;
    spring.RestLength = 2;
    Read(spring, &node);
    EXPECT_EQ(2.0f, spring.RestLength);
    EXPECT_EQ(0.0f, spring.Strech);
}

} // namespace
