// Benchmark scenes, described once and built in both engines: bodies (y down, mass 1 unless given),
// pivot joints at world anchors, and collision groups whose members do not collide with each other.
#pragma once

#include <string>
#include <vector>

namespace bench
{

struct BodySpec
{
    bool circle;
    float w, h; // box size, or circle diameter in w
    float mass; // 0: static
    float x, y;
    float vx = 0, vy = 0, spin = 0;
    int group = 0; // > 0: does not collide with the rest of its group
};

// Bodies taken out of the world and put back before every step, as a game removes shots and debris and
// spawns new ones: count of the bodies [first, last), an order that reaches each of them in turn. A body
// goes back where it was, as it was (in place), or at rest at its starting spot raised by lift.
struct Churn
{
    int count = 0;
    int first = 0, last = 0;
    bool inPlace = false;
    float lift = 0;
};

struct JointSpec
{
    int a, b;
    float x, y; // world anchor
};

enum class Sanity
{
    kTopBoxStill, // the last body moves less than 0.1
    kInTheBin,    // every circle stays between the walls (the second and third body) and above the floor
    kNone
};

struct Scene
{
    std::string name;
    std::vector<BodySpec> bodies;
    std::vector<JointSpec> joints;
    Sanity sanity = Sanity::kNone;
    std::string base; // the scene this one is timed beside in this engine; empty: none
    Churn churn;
};

// The bodies that the churn takes out and puts back before the given step (from 0), in that order.
std::vector<int> Churned(const Churn& churn, int step);

Scene Pyramid(int n);
// Rows of circles dropped into a bin between two walls, its width following the columns.
Scene Bin(int rows, int columns = 16);
// The bin with its last circle flung sideways at 10^5 units a second.
Scene BinFlung(int rows, int columns);
// The bin with a small static box at x = 10^5.
Scene BinFarStatic(int rows, int columns);
// The bin with two of every five circles of diameter 1, the rest of diameter 0.1.
Scene MixedBin(int rows, int columns);
// The bin's circles of diameter 0.3, with a few circles of diameter 10 dropped on them.
Scene BinHuge(int rows, int columns, int huge);
// The bin with the given share of its circles churned, dropped from 50 above their starting spot, or
// put back in place.
Scene BinChurn(int rows, int columns, float share, bool inPlace);
// The bin on a floor of static 1 x 1 tiles, two rows deep, churned in place.
Scene BinOnTiles(int rows, int columns, int churned);
// A row of circles on a static floor, under more rows, the floor made first or last (the lowest or the
// highest address): the floor, which touches the whole row, or that many circles churned in place.
Scene FloorChurn(int columns, int rows, bool floorLast, int circlesChurned);
// Static 1 x 1 tiles in rows and columns, with four moving circles of diameter 0.02 above them.
Scene Tiles(int rows, int columns);
// Rows of moving planks 6 x 0.15 between rows of circles, in a wide bin.
Scene Planks(int rows);
// Circles of diameter 1 all within 0.01 of one spot.
Scene OneSpot(int count);
Scene Chain(int links);
// Rag-dolls of the game's performer (mass 0.4) in the game's frame, on a grid of columns x rows.
Scene RagdollRain(int columns, int rows);
// The game at the start of a round: the frame, the two bars pinned below the floor's anchors and
// swinging, and the performer hanging by its arms from the left bar.
Scene Trapeze();

// Every scene of the benchmark, in the order it runs them.
std::vector<Scene> AllScenes();

} // namespace bench
