/*
 * Checks saving a world as XML and loading it again. Saved text is compared with fixture files
 * character for character; loaded worlds are checked for their bodies, joints, forces, collision
 * table and log lines. Joints and forces find their bodies by id among those already read, so the
 * order of elements in a file matters. The last tests feed the collision table reader from a node
 * built by hand and journal the calls that loading makes on body listeners.
 */
#include "physicstest.h"

#include "tarn/physics/force.h"
#include "tarn/physics/ibodylistenerfactory.h"
#include "tarn/physics/joints/jointrigid.h"
#include "tarn/physics/joints/jointspring.h"
#include "tarn/physics/physicsserializer.h"
#include "tarn/physics/physicsserializerimpl.h"
#include "tarn/physics/world.h"
#include "tarn/utils/xml/cxmlfilesys.h"
#include "tarn/utils/xml/cxmlnode.h"
#include "tests/support/files.h"
#include "tests/support/logrecorder.h"
#include "tests/support/scratch.h"

#include <cfloat>
#include <functional>
#include <memory>

namespace
{

using tarn::Body;
using tarn::CVector2;
using tarn::World;
using tarn::test::Near;
using tarn::test::ReadFile;

const std::string kFixtures = TARN_PHYSICS_FIXTURES;
const int kGroups = World::kGroups;

std::string Fixture(const std::string& name)
{
    return kFixtures + "/" + name;
}

// Saves the world into the scratch folder and answers the file's text.
std::string SavedText(World& world)
{
    tarn::test::ScratchDir scratch;
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_TRUE(tarn::SaveWorld(scratch.File("scene.xml"), world));
    return ReadFile(scratch.File("scene.xml"));
}

// The text from the first "<Body" line to the end of the first "</Body>" line.
std::string FirstBodyElement(const std::string& text)
{
    // Backs up from the tag to the newline before it, so the element keeps its indentation. If no
    // newline comes before the tag, npos + 1 wraps round to 0, the start of the text.
    const std::string::size_type start = text.rfind('\n', text.find("<Body")) + 1;
    const std::string::size_type end = text.find('\n', text.find("</Body>")) + 1;
    return text.substr(start, end - start);
}

// Makes a body on the heap for a world to take. The tests do not delete it but leave it to the
// world's RemoveAll.
Body* NewBody(int shape, const CVector2& size, float mass, const CVector2& position)
{
    Body* body = new Body;
    body->Init(size, mass, shape);
    body->position = position;
    return body;
}

struct WorldHolder
{
    WorldHolder() : world(10) {}
    // Runs on every way out of a test, also when a failed ASSERT returns early.
    ~WorldHolder() { world.RemoveAll(); }
    World world;
};

TEST(PhysicsScene, EmptyWorldSavesIterationsAndTheFullTable)
{
    WorldHolder h;
    EXPECT_EQ(ReadFile(Fixture("empty_world.xml")), SavedText(h.world));
}

TEST(PhysicsScene, StaticBodyElement)
{
    WorldHolder h;
    Body* floor = NewBody(Body::kBox, CVector2(20, 1), FLT_MAX, CVector2(0, -5));
    floor->collisionGroup = 3;
    floor->gameData = "floor";
    h.world.AddBody(floor);
    // Compares the body's element alone, so this fixture does not depend on how the rest of the
    // world is written.
    EXPECT_EQ(ReadFile(Fixture("static_body.xml")), FirstBodyElement(SavedText(h.world)));
}

// Boxes (one static) and circles, a rigid and a spring joint, a constant force and a field on a body,
// groups 2 and 5 apart.
void BuildScene(World& world)
{
    Body* floor = NewBody(Body::kBox, CVector2(20, 1), FLT_MAX, CVector2(0, -5));
    floor->collisionGroup = 1;
    floor->gameData = "floor";
    Body* crate = NewBody(Body::kBox, CVector2(1, 2), 3.0f, CVector2(1.5f, 2));
    crate->rotation = 0.25f;
    crate->velocity.Set(1, -2);
    crate->angularVelocity = 0.5f;
    crate->friction = 0.4f;
    crate->gameData = "crate";
    Body* ball = NewBody(Body::kCircle, CVector2(1, 1), 2.0f, CVector2(-2, 3));
    ball->collisionGroup = 2;
    Body* pebble = NewBody(Body::kCircle, CVector2(0.5f, 0.5f), 1.0f, CVector2(4, 4));
    pebble->collisionGroup = 5;
    // The order fixes the indices that the loading test uses: floor 0, crate 1, ball 2, pebble 3.
    for (Body* b : {floor, crate, ball, pebble})
        world.AddBody(b);

    tarn::JointRigid* rigid = new tarn::JointRigid;
    // Attach derives the local anchors from the poses as they are now, so the crate's rotation and
    // both positions have to be set before it.
    rigid->Attach(crate, ball, CVector2(0, 3));
    world.AddJoint(rigid);
    tarn::JointSpring* spring = new tarn::JointSpring;
    spring->body1 = ball;
    spring->body2 = pebble;
    spring->Strech = 3;
    spring->Compress = 2;
    spring->Damping = 0.5f;
    spring->RestLength = 1.25f;
    world.AddJoint(spring);

    world.AddForce(new tarn::ForceConstant(CVector2(0, 10)));
    tarn::ForceFieldOnBody* field = new tarn::ForceFieldOnBody;
    field->body = pebble;
    field->strength = 1.5f;
    field->radius = 3;
    world.AddForce(field);
    world.SetCollision(2, 5, false);
}

TEST(PhysicsScene, SavedSceneLoadsAndSavesTheSameFile)
{
    WorldHolder built;
    BuildScene(built.world);
    const std::string saved = SavedText(built.world);
    // Ties the writer to a fixed text first. Loading then starts from that same fixture, so an
    // error that the writer and the reader share cannot cancel itself out.
    EXPECT_EQ(ReadFile(Fixture("scene.xml")), saved);

    WorldHolder loaded;
    tarn::test::CLogRecorder log;
    ASSERT_TRUE(tarn::LoadWorld(Fixture("scene.xml"), loaded.world));
    log.Detach();
    // "CollisionGroup" is looked up from the first child on.
    ASSERT_EQ(1u, log.lines.size()) << log.Text();
    const std::string warning =
        "Xml warning a child node wasn't in the place it should be, order fucked up in "
        "node: World in file: ";
    // Only the beginning of the line and the source file's name are compared, since the folder and
    // the line number in it can change.
    EXPECT_EQ(0u, log.lines[0].find(warning)) << log.lines[0];
    EXPECT_NE(std::string::npos, log.lines[0].find("physicsserializerimpl.cpp at line ")) << log.lines[0];

    World& w = loaded.world;
    ASSERT_EQ(4u, w.bodies.size());
    ASSERT_EQ(2u, w.joints.size());
    ASSERT_EQ(2u, w.forces.size());
    EXPECT_EQ(w.bodies[1], w.joints[0]->GetBody1());
    EXPECT_EQ(w.bodies[2], w.joints[0]->GetBody2());
    // The cast relies on the order in BuildScene: the constant force comes first, the field
    // second.
    EXPECT_EQ(w.bodies[3], static_cast<tarn::ForceFieldOnBody*>(w.forces[1])->GetBody());
    // Switched off as (2, 5) and read as (5, 2): the setting holds both ways round.
    EXPECT_EQ(0, w.collisionTable.At(5, 2));
    EXPECT_EQ(1, w.collisionTable.At(5, 5));
    EXPECT_EQ(0.0f, w.bodies[0]->invMass);
    // Saving the loaded world must give the same text again, which also covers the fields not
    // checked one by one above.
    EXPECT_EQ(saved, SavedText(w));
}

struct LoadCase
{
    const char* file;
    size_t bodies, joints, forces;
    // Runs only when the counts are right; nullptr stands for nothing more to check.
    std::function<void(World&)> check;
};

// A failed ASSERT leaves only this function. A wrong count thus skips the case's own check, which
// indexes the vectors, and the caller's loop goes on with the next file.
void CheckLoads(const LoadCase& c)
{
    SCOPED_TRACE(c.file);
    WorldHolder h;
    tarn::test::CLogRecorder log;
    ASSERT_TRUE(tarn::LoadWorld(Fixture(c.file), h.world));
    EXPECT_EQ("", log.Text()) << "what is left out or clamped is not logged";
    ASSERT_EQ(c.bodies, h.world.bodies.size());
    ASSERT_EQ(c.joints, h.world.joints.size());
    ASSERT_EQ(c.forces, h.world.forces.size());
    if (c.check)
        c.check(h.world);
}

void CheckBody(const Body& b, int shape, const CVector2& size, float mass, int group)
{
    EXPECT_EQ(shape, b.shape);
    EXPECT_TRUE(Near(size, b.size)) << "size";
    EXPECT_EQ(mass, b.mass);
    EXPECT_EQ(group, b.collisionGroup);
}

TEST(PhysicsScene, LoadsBodies)
{
    const LoadCase cases[] = {
        {"bare_body.xml", 1, 0, 0,
         [](World& w)
         {
             // These are the values a body gets when its element leaves the fields out: a box of
             // size 0 with mass 1, friction 0.2 and group 0.
             const Body& b = *w.bodies[0];
             CheckBody(b, Body::kBox, CVector2(0, 0), 1.0f, 0);
             EXPECT_TRUE(Near(CVector2(0, 0), b.position));
             EXPECT_EQ(0.2f, b.friction);
             EXPECT_EQ(1.0f, b.invMass);
         }},
        {"body_fields.xml", 1, 0, 0,
         [](World& w)
         {
             const Body& b = *w.bodies[0];
             CheckBody(b, Body::kCircle, CVector2(2, 2), 4.0f, 7);
             EXPECT_TRUE(Near(CVector2(1.5f, -2), b.position));
             EXPECT_TRUE(Near(0.5f, b.rotation));
             EXPECT_TRUE(Near(CVector2(3, 4), b.velocity));
             EXPECT_TRUE(Near(-1.0f, b.angularVelocity));
             EXPECT_TRUE(Near(CVector2(0, 9), b.force));
             EXPECT_TRUE(Near(2.0f, b.torque));
             EXPECT_TRUE(Near(0.7f, b.friction));
             // Derived values have to follow the loaded ones: mass 4 gives 1 / 4, and a circle of
             // diameter 2 has a bounding radius of 1.
             EXPECT_EQ(0.25f, b.invMass);
             EXPECT_EQ(1.0f, b.GetBoundingRadius());
             EXPECT_EQ("first linesecond line", b.gameData);
         }},
        // "is_static" 5, a static body with a small "Mass", a shape that is not known, mass 0 and -3.
        {"static_and_odd.xml", 5, 0, 0,
         [](World& w)
         {
             // Only the body with the unknown shape, index 2, can move: it becomes a box, and its
             // inverse mass of 0.5 means mass 2. Masses of 0 and -3 make a body static, where a
             // plain 1 / mass would give infinity or a negative number.
             for (size_t i = 0; i < w.bodies.size(); ++i)
             {
                 const bool dynamic = i == 2;
                 EXPECT_EQ(dynamic ? 0.5f : 0.0f, w.bodies[i]->invMass) << "body " << i;
                 EXPECT_EQ(Body::kBox, w.bodies[i]->shape) << "body " << i;
             }
         }},
        // Groups 40 and -5 are clamped into 0 .. 31.
        {"groups_out_of_range.xml", 2, 0, 0,
         [](World& w)
         {
             EXPECT_EQ(31, w.bodies[0]->collisionGroup);
             EXPECT_EQ(0, w.bodies[1]->collisionGroup);
         }},
    };
    for (const LoadCase& c : cases)
        CheckLoads(c);
}

TEST(PhysicsScene, JointsAndForcesNameBodiesReadBeforeThem)
{
    // An id is looked up when the joint or force is read. In the first file the bodies come later,
    // so the joint finds none and is left out, while both bodies still load.
    const LoadCase cases[] = {
        {"joint_before_bodies.xml", 2, 0, 0, nullptr},
        // The other elements still load.
        {"joint_id_minus_one.xml", 2, 1, 1,
         [](World& w) { EXPECT_EQ("JointSpring", w.joints[0]->GetTypeName()); }},
        {"unknown_types.xml", 2, 0, 0, nullptr},
        // No id is id 0; the first of two bodies with id 1 keeps it; a field whose body is not found is
        // left out.
        {"body_ids.xml", 3, 1, 1,
         [](World& w)
         {
             // The third body repeats id 1. It is loaded like the others, but the id keeps leading
             // to the second body.
             EXPECT_EQ(w.bodies[0], w.joints[0]->GetBody1());
             EXPECT_EQ(w.bodies[1], w.joints[0]->GetBody2());
             EXPECT_EQ(w.bodies[1], static_cast<tarn::ForceFieldOnBody*>(w.forces[0])->GetBody());
         }},
    };
    for (const LoadCase& c : cases)
        CheckLoads(c);
}

TEST(PhysicsScene, UnreadableFileLeavesTheWorldEmpty)
{
    tarn::test::ScratchDir scratch;
    tarn::test::WriteFile(scratch.File("text.xml"), "no element here\n");
    // Two ways to fail: a file that does not exist, and one that is there but holds no element.
    const char* files[] = {"missing.xml", "text.xml"};
    for (const char* file : files)
    {
        WorldHolder h;
        // The world is filled and changed first, to show what a failed load touches: the bodies
        // go, while the iterations and the collision table keep the values set here.
        h.world.AddBody(NewBody(Body::kBox, CVector2(1, 1), 1.0f, CVector2()));
        h.world.iterations = 7;
        h.world.SetCollision(1, 2, false);
        EXPECT_FALSE(tarn::LoadWorld(scratch.File(file), h.world)) << file;
        EXPECT_TRUE(h.world.bodies.empty()) << file;
        EXPECT_EQ(7, h.world.iterations) << file;
        EXPECT_EQ(0, h.world.collisionTable.At(1, 2)) << file;
        EXPECT_EQ(1, h.world.collisionTable.At(2, 2)) << file;
    }
    World world(10);
    EXPECT_FALSE(tarn::SaveWorld(scratch.File("no/such/folder.xml"), world));
}

// The cells of the world's table that are not 0, as "x,y" pairs.
std::string SetCells(const World& world)
{
    std::string out;
    // Goes row by row, so the expected strings are sorted by y and then by x. Each pair ends with
    // a space, the last one too.
    for (int y = 0; y < kGroups; ++y)
        for (int x = 0; x < kGroups; ++x)
            if (world.collisionTable.At(x, y) != 0)
                out += std::to_string(x) + "," + std::to_string(y) + " ";
    return out;
}

TEST(PhysicsScene, CollisionTableFromFiles)
{
    struct Case
    {
        const char* file;
        std::string cells;
    };
    // A loaded table replaces the old one completely: a new world has cells that are set, yet a
    // file without data leaves them all 0. Any number other than 0 shows up as set, so 3 and -2
    // both do. In the file of width 40, cell 41 is x = 41 - 40 = 1 in row 1.
    const Case cases[] = {
        {"table_2x2.xml", "0,0 1,1 "},
        {"table_no_data.xml", ""},
        // "x" reads as 0, " 3" as 3, "-2z" as -2.
        {"table_odd_cells.xml", "1,0 2,0 "},
        // A huge width: the cells of the first row land in it; nothing is allocated for the width.
        {"table_huge.xml", "0,0 2,0 "},
        // Width 40: the file's cells x >= 32 are dropped and row 1 starts at the file's cell 40.
        {"table_wide.xml", "0,0 31,0 1,1 "},
        {"table_negative.xml", ""},
    };
    for (const Case& c : cases)
    {
        WorldHolder h;
        tarn::test::CLogRecorder log;
        ASSERT_TRUE(tarn::LoadWorld(Fixture(c.file), h.world)) << c.file;
        EXPECT_EQ("", log.Text()) << c.file;
        // The table keeps its own size, whatever width and height the file gives.
        EXPECT_EQ(kGroups, h.world.collisionTable.GetWidth()) << c.file;
        EXPECT_EQ(kGroups, h.world.collisionTable.GetHeight()) << c.file;
        EXPECT_EQ(c.cells, SetCells(h.world)) << c.file;
    }
}

TEST(PhysicsScene, CollisionTableFromANodeWithItsNewlines)
{
    struct Case
    {
        const char* data;
        std::string cells;
    };
    // With width 2, the third cell of the long row has index 2, which is x = 0, y = 1. The 1 after
    // the newline does not turn up at 1,1.
    const Case cases[] = {
        {"1,0,\n0,1,\n", "0,0 1,1 "},
        {"1,0,0,1,", "0,0 1,1 "},
        // A row longer than the width runs on into the next.
        {"1,0,1,\n1,\n", "0,0 0,1 "},
    };
    for (const Case& c : cases)
    {
        World world(10);
        tarn::CXmlNode node;
        node.SetName("CollisionGroup");
        node.AddAttribute("width", tarn::CAnyContainer(std::string("2")));
        node.AddAttribute("height", tarn::CAnyContainer(std::string("2")));
        tarn::CXmlNode* data = new tarn::CXmlNode;
        data->SetName("Data");
        data->SetContent(c.data);
        node.AddChild(data);
        // The reader works directly on the world's table, so its result can be read from the world
        // without loading a file.
        tarn::CollisionGroupSerializer reader(&world.collisionTable);
        tarn::XmlConvertFrom(&node, &reader);
        EXPECT_EQ(c.cells, SetCells(world)) << "data " << c.data;
    }
}

// Journals what the loader does with each listener.
class CGfxListener : public tarn::test::CRecordingListener
{
public:
    // The base class gets the same journal, so moves and gfx entries land in one list and their
    // order can be compared.
    CGfxListener(std::vector<std::string>* journal) : CRecordingListener("body", journal), myJournal(journal)
    {
    }
    void Serialize(tarn::CXmlFileSys* filesys) override
    {
        // Without a "Colour" child nothing is read or journalled, so such a body shows up with its
        // move alone.
        if (filesys->IsReading() && filesys->HasChild("Colour"))
        {
            filesys->Read(colour, "Colour");
            myJournal->push_back("gfx " + std::to_string(colour));
        }
    }
    int colour = 0;

private:
    std::vector<std::string>* myJournal;
};

class CGfxFactory : public tarn::IBodyListenerFactory
{
public:
    tarn::IBodyListener* Create(Body*) override { return new CGfxListener(&journal); }
    std::vector<std::string> journal;
};

TEST(PhysicsScene, ListenerFactoryGivesOneMovePerBodyAfterItsGfx)
{
    // Declared before the holder and so destroyed after it: the listeners point into the factory's
    // journal, which has to outlive the world's bodies.
    CGfxFactory factory;
    WorldHolder h;
    h.world.listenerFactory = &factory;
    ASSERT_TRUE(tarn::LoadWorld(Fixture("listeners.xml"), h.world));
    ASSERT_EQ(3u, h.world.bodies.size());
    // The first and third bodies have a colour, the second has none. Each move comes after the
    // body's own gfx entry, so a listener has read its data before it is told a position.
    const std::vector<std::string> expected = {"gfx 5", "body:move", "body:move", "gfx 9", "body:move"};
    EXPECT_EQ(expected, factory.journal);
    // The cast holds because the factory above made this listener.
    const auto* last = static_cast<CGfxListener*>(h.world.bodies[2]->listener);
    EXPECT_TRUE(Near(CVector2(4, 5), last->lastPosition));
}

} // namespace
