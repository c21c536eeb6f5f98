/*
 * Builds the benchmark scenes as plain lists of bodies and joints, which an engine then turns into
 * its own objects. The bin variants call Bin and edit its result, so the order in which Bin adds
 * its bodies (floor, left wall, right wall, circles) is a layout the others count on. Joints and
 * churn ranges name bodies by their index in the same list, so inserting a body earlier shifts
 * what they refer to. Where a floor 2 high is centred at y 1, its top lies at 0 and what stands on
 * it has negative y.
 */
#include "scene.h"

namespace bench
{

Scene Pyramid(int n)
{
    Scene s;
    s.name = "pyramid " + std::to_string(n * (n + 1) / 2);
    s.sanity = Sanity::kTopBoxStill;
    s.bodies.push_back({false, 80, 2, 0, 0, 1});
    // Row r has n - r boxes, centred on x 0 with gaps of 0.05. For n = 10 the bottom row runs from
    // x -4.725 to 4.725. The single box of the last row must stay the last body, as the
    // kTopBoxStill check looks there.
    for (int r = 0; r < n; ++r)
        for (int i = 0; i < n - r; ++i)
            s.bodies.push_back({false, 1, 1, 1, (i - (n - r - 1) / 2.0f) * 1.05f, -0.5f - r});
    return s;
}

Scene Bin(int rows, int columns)
{
    Scene s;
    s.name = "bin " + std::to_string(columns * rows);
    s.sanity = Sanity::kInTheBin;
    // The walls are 2 thick, so their inner faces lie at columns / 2 + 2: for 16 columns the wall
    // centres are at 11 and the faces at 10. The bin check derives that face from body 2, the
    // right wall.
    const float wall = columns / 2.0f + 3;
    s.bodies.push_back({false, columns + 24.0f, 2, 0, 0, 1});
    s.bodies.push_back({false, 2, 40, 0, -wall, -19});
    s.bodies.push_back({false, 2, 40, 0, wall, -19});
    // Odd rows are shifted by 0.25, so the circles do not stand in exact columns. For 16 columns
    // an even row spans x -7.5 to 7.5.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            s.bodies.push_back({true, 1, 1, 1, (1 - columns) / 2.0f + c + 0.25f * (r % 2), -1 - 1.1f * r});
    return s;
}

Scene BinFlung(int rows, int columns)
{
    Scene s = Bin(rows, columns);
    // The base is looked up by name, so it must be taken before the suffix is added.
    s.base = s.name;
    s.name += " flung";
    s.sanity = Sanity::kNone;
    // The last circle is the right end of the top row. With 40 rows it starts at y -43.9, above
    // the walls' upper edge at -39, so the bin check is turned off for this scene.
    s.bodies.back().vx = 1e5f;
    return s;
}

Scene BinFarStatic(int rows, int columns)
{
    Scene s = Bin(rows, columns);
    s.base = s.name;
    s.name += " far static";
    // Added at the end, the box leaves the walls at 1 and 2 and the circles from 3 on. The bin
    // check still applies, as it skips whatever is not a circle.
    s.bodies.push_back({false, 1, 1, 0, 1e5f, 0});
    return s;
}

Scene MixedBin(int rows, int columns)
{
    Scene s = Bin(rows, columns);
    s.name = "mixed " + s.name;
    // The first three bodies are the floor and walls. Positions and masses stay as Bin set them,
    // so the small circles start with wide gaps around them.
    for (size_t i = 3; i < s.bodies.size(); ++i)
        s.bodies[i].w = s.bodies[i].h = (i - 3) % 5 < 2 ? 1.0f : 0.1f;
    return s;
}

Scene BinHuge(int rows, int columns, int huge)
{
    Scene s = Bin(rows, columns);
    s.name += " + " + std::to_string(huge) + " huge";
    s.sanity = Sanity::kNone;
    for (size_t i = 3; i < s.bodies.size(); ++i)
        s.bodies[i].w = s.bodies[i].h = 0.3f;
    // Spreads the large circles evenly over the columns: 4 over 80 columns stand at x -30, -10, 10
    // and 30. With 40 rows their centres are at y -50 and their lower edges at -45, clear of the
    // top row at -43.9.
    for (int k = 0; k < huge; ++k)
        s.bodies.push_back(
            {true, 10, 10, 50, (k + 0.5f) * columns / huge - columns / 2.0f, -1.1f * rows - 6});
    return s;
}

std::vector<int> Churned(const Churn& churn, int step)
{
    // A prime beyond every body count: a step through the bodies that reaches each before any twice.
    const long long kStride = 7919;
    // Within a step the bodies are distinct as long as count is at most n and n is no multiple of
    // the stride. With first 3, n 3200 and count 32, step 0 begins with bodies 3, 1522 and 3041,
    // and step 1 with 611. The product is taken in long long because 640 bodies a step pass the
    // range of int before step 660.
    const long long n = churn.last - churn.first;
    std::vector<int> bodies;
    for (int j = 0; j < churn.count; ++j)
        bodies.push_back(churn.first +
                         static_cast<int>((static_cast<long long>(step) * churn.count + j) * kStride % n));
    return bodies;
}

Scene BinChurn(int rows, int columns, float share, bool inPlace)
{
    Scene s = Bin(rows, columns);
    s.base = s.name;
    s.sanity = Sanity::kNone;
    const int circles = rows * columns;
    // Adding 0.5 rounds to the nearest count, so a share such as 0.01f, which is slightly below
    // 0.01, still gives 32 of 3200.
    s.churn.count = static_cast<int>(share * circles + 0.5f);
    s.churn.first = 3;
    s.churn.last = 3 + circles;
    s.churn.inPlace = inPlace;
    // Read only when the circles are not put back in place. From the lowest row, at y -1, a circle
    // returns at -51, above the top row's start and beyond the -40 that the bin check allows, so
    // that check is off.
    s.churn.lift = 50;
    s.name +=
        " churn " + std::to_string(static_cast<int>(share * 100 + 0.5f)) + "%" + (inPlace ? " in place" : "");
    return s;
}

Scene BinOnTiles(int rows, int columns, int churned)
{
    const Scene bin = Bin(rows, columns);
    Scene s;
    const int width = columns + 24;
    // The tiles fill the same area as the bin's floor, columns + 24 wide and from y 0 to 2, and
    // come first, so they are bodies 0 to 2 * width - 1.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < width; ++c)
            s.bodies.push_back({false, 1, 1, 0, c - (width - 1) / 2.0f, 0.5f + r});
    // The list holds nothing but tiles here, so its size serves both as the tile count in the name
    // and as the end of the churned range. For 80 columns that is 208. The bin's own floor is then
    // left out of the copy.
    s.name = bin.name + " on " + std::to_string(s.bodies.size()) + " tiles, " + std::to_string(churned) +
             " churned";
    s.churn.count = churned;
    s.churn.last = static_cast<int>(s.bodies.size());
    s.churn.inPlace = true;
    s.bodies.insert(s.bodies.end(), bin.bodies.begin() + 1, bin.bodies.end());
    return s;
}

Scene FloorChurn(int columns, int rows, bool floorLast, int circlesChurned)
{
    Scene s;
    const BodySpec floor = {false, columns + 4.0f, 2, 0, 0, 1};
    if (!floorLast)
        s.bodies.push_back(floor);
    // Odd rows have one circle fewer and sit over the hollows of the row below. Neighbours in
    // adjacent rows are about 1.003 apart, just clear of touching.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns - r % 2; ++c)
            s.bodies.push_back({true, 1, 1, 1, c - (columns - 1) / 2.0f + 0.5f * (r % 2), -0.5f - 0.87f * r});
    // Counted before a last floor is added, so it is also that floor's index. For 1000 columns and
    // 2 rows it is 1999.
    const int circles = static_cast<int>(s.bodies.size()) - (floorLast ? 0 : 1);
    if (floorLast)
        s.bodies.push_back(floor);
    const std::string made = floorLast ? " made last" : "";
    s.churn.inPlace = true;
    if (circlesChurned == 0)
    {
        s.name = "floor under " + std::to_string(columns) + made + ", churned";
        s.churn.count = 1;
        s.churn.first = floorLast ? circles : 0;
        // A range of one body makes Churned pick the floor at every step.
        s.churn.last = s.churn.first + 1;
        return s;
    }
    s.name =
        std::to_string(circles) + " on a floor" + made + ", " + std::to_string(circlesChurned) + " churned";
    s.churn.count = circlesChurned;
    s.churn.first = floorLast ? 0 : 1;
    s.churn.last = s.churn.first + circles;
    return s;
}

Scene Tiles(int rows, int columns)
{
    Scene s;
    s.name = "tiles " + std::to_string(rows * columns);
    s.base = Bin(rows, columns).name;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            s.bodies.push_back({false, 1, 1, 0, c - (columns - 1) / 2.0f, 0.5f + r});
    for (int k = 0; k < 4; ++k)
        s.bodies.push_back({true, 0.02f, 0.02f, 0.01f, 3.3f * k - 5, -0.5f - k});
    return s;
}

Scene Planks(int rows)
{
    Scene s;
    const int planks = 20, circles = 130;
    s.name = "planks " + std::to_string(rows / 2 * planks) + " + circles";
    s.bodies.push_back({false, 160, 2, 0, 0, 1});
    s.bodies.push_back({false, 2, 60, 0, -70, -29});
    s.bodies.push_back({false, 2, 60, 0, 70, -29});
    // Even rows are planks and odd rows circles, so 40 rows give 20 rows of 20 planks, the 400 in
    // the name. Every second plank row is shifted by 1.5, so the gaps of 0.5 between planks do not
    // line up.
    for (int r = 0; r < rows; ++r)
    {
        const float y = -0.5f - 0.6f * r;
        if (r % 2 == 0)
            for (int c = 0; c < planks; ++c)
                s.bodies.push_back({false, 6, 0.15f, 1, -61.75f + 6.5f * c + (r % 4 == 0 ? 0 : 1.5f), y});
        else
            for (int c = 0; c < circles; ++c)
                s.bodies.push_back({true, 0.5f, 0.5f, 0.2f, -64.5f + c, y});
    }
    return s;
}

Scene OneSpot(int count)
{
    Scene s;
    s.name = std::to_string(count) + " in one spot";
    s.bodies.push_back({false, 40, 2, 0, 0, 1});
    unsigned seed = 12345;
    // A fixed seed and unsigned wrap-around give the same offsets in each process, so the one that
    // computes the state hash builds the same scene. Each draw lies in [-0.5, 0.5), which puts the
    // centres within 0.005 of (0, -5) on each axis.
    auto next = [&seed]
    {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>(seed >> 8 & 0xffff) / 65536.0f - 0.5f;
    };
    for (int k = 0; k < count; ++k)
    {
        const float dx = 0.01f * next();
        s.bodies.push_back({true, 1, 1, 1, dx, -5 + 0.01f * next()});
    }
    return s;
}

Scene Chain(int links)
{
    Scene s;
    s.name = "chain " + std::to_string(links);
    s.bodies.push_back({false, 0.25f, 0.25f, 0, 0, -20, 0, 0, 0, 1});
    for (int k = 0; k < links; ++k)
    {
        // Link k is body k + 1 and covers x from k to k + 1, so joint k at x = k ties its left end
        // to the body before it, the static anchor for k = 0. The shared group keeps touching
        // neighbours from colliding.
        s.bodies.push_back({false, 1, 0.25f, 0.1f, 0.5f + k, -20, 0, 0, 0, 1});
        s.joints.push_back({k, k + 1, static_cast<float>(k), -20});
    }
    return s;
}

namespace
{

// The performer: torso, head, legs and arms, each joined to the torso. Returns the torso's index.
int AddRagdoll(Scene& s, float x, float y, float vx, float vy, float spin, int group)
{
    const float mass = 0.4f;
    // Trapeze relies on this order: four bodies from the torso on with the arms at torso + 3, and
    // three joints at the end of the list. The parts overlap where they are joined, so they need a
    // common group above 0.
    const int torso = static_cast<int>(s.bodies.size());
    s.bodies.push_back({false, 0.5f, 1.25f, 0.45f * mass, x, y, vx, vy, spin, group});
    s.bodies.push_back({true, 0.75f, 0.75f, 0.05f * mass, x, y - 0.9f, vx, vy, spin, group});
    s.bodies.push_back({false, 0.25f, 1.25f, 0.2f * mass, x, y + 1.24f, vx, vy, spin, group});
    s.bodies.push_back({false, 0.25f, 1.0f, 0.2f * mass, x, y - 1.12f, vx, vy, spin, group});
    s.joints.push_back({torso, torso + 1, x, y - 0.6f});
    s.joints.push_back({torso, torso + 2, x, y + 0.62f});
    s.joints.push_back({torso, torso + 3, x, y - 0.6f});
    return torso;
}

// The game's frame: floor, walls, ceiling, platforms.
void AddFrame(Scene& s)
{
    // The floor must be body 0 of the scene, as Trapeze pins its bars to that index.
    s.bodies.push_back({false, 75, 25, 0, 0, 12});
    s.bodies.push_back({false, 25, 95, 0, -45, -12});
    s.bodies.push_back({false, 25, 95, 0, 45, -12});
    s.bodies.push_back({false, 50, 25, 0, 0, -55});
    s.bodies.push_back({false, 2.6f, 1.67f, 0, -31.42f, -1.33f});
    s.bodies.push_back({false, 2.6f, 1.67f, 0, 31.42f, -1.33f});
}

} // namespace

Scene RagdollRain(int columns, int rows)
{
    Scene s;
    const int dolls = columns * rows;
    s.name = dolls == 1 ? "1 rag-doll" : std::to_string(dolls) + " rag-dolls";
    AddFrame(s);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
        {
            const float sign = (r + c) % 2 == 0 ? 1.0f : -1.0f;
            const float x = dolls == 1 ? 0.0f : -20.0f + 10.0f * c;
            // Each doll gets a group of its own, from 1 because 0 means no group, so dolls collide
            // with each other but not with themselves. Neighbours on the grid move and spin in
            // opposite directions.
            AddRagdoll(s, x, -40.0f + 6.0f * r, 8 * sign, -5, 5 * sign, 1 + r * columns + c);
        }
    return s;
}

Scene Trapeze()
{
    Scene s;
    s.name = "trapeze";
    AddFrame(s);
    // The bars (0.25 x 7.5, mass 2, group 2), each pinned to the floor 1.25 above its upper end.
    const float barLength = 7.5f;
    const int bar = static_cast<int>(s.bodies.size());
    s.bodies.push_back({false, 0.25f, barLength, 2, -10, -10, 0, 0, 15.2f, 2});
    s.bodies.push_back({false, 0.25f, barLength, 2, 10, -10, 0, 0, -20.2f, 2});
    s.joints.push_back({0, bar, -10, -15});
    s.joints.push_back({0, bar + 1, 10, -15});
    // The performer, built 1.52 below the left bar's lower end, then moved up so that the arms' centre
    // lies on that end, where the hands (the arms' upper end) take the grip.
    const float lowerEndY = -10 + barLength / 2;
    const float x = -10, y = lowerEndY + 1.52f;
    const float armsY = y - 1.12f;
    // The lower end is at y -6.25 and the arms would be at -5.85, so everything moves by -0.4.
    // Only the last three joints move along, as the ones before them pin the bars.
    const float shift = lowerEndY - armsY;
    const int torso = AddRagdoll(s, x, y, 0, 0, 0, 2);
    for (int i = torso; i < torso + 4; ++i)
        s.bodies[i].y += shift;
    for (size_t j = s.joints.size() - 3; j < s.joints.size(); ++j)
        s.joints[j].y += shift;
    const int arms = torso + 3;
    // Added after the shift so that it uses the arms' final place: their centre at -6.25 less half
    // their length of 1 gives a grip at -6.75.
    s.joints.push_back({bar, arms, x, s.bodies[arms].y - 0.5f});
    return s;
}

std::vector<Scene> AllScenes()
{
    // Names must stay unique, since the hash run takes the first match. A base is timed only if a
    // scene of that name is listed here. FloorChurn and RagdollRain take columns first, the bins
    // rows first.
    return {Pyramid(10),
            Pyramid(20),
            Bin(8),
            Bin(25),
            Bin(40, 80),
            BinFlung(40, 80),
            BinFarStatic(40, 80),
            Chain(40),
            Chain(100),
            RagdollRain(5, 5),
            RagdollRain(1, 1),
            Trapeze(),
            MixedBin(40, 80),
            Tiles(40, 80),
            BinHuge(40, 80, 4),
            Planks(40),
            OneSpot(150),
            Pyramid(40),
            Bin(40, 160),
            BinChurn(40, 80, 0.01f, false),
            BinChurn(40, 80, 0.1f, false),
            BinChurn(40, 160, 0.01f, false),
            BinChurn(40, 160, 0.1f, false),
            BinChurn(40, 80, 0.01f, true),
            BinChurn(40, 80, 0.1f, true),
            BinChurn(40, 160, 0.01f, true),
            BinChurn(40, 160, 0.1f, true),
            BinChurn(10, 80, 1.0f, true),
            BinOnTiles(40, 80, 32),
            FloorChurn(1000, 2, false, 0),
            FloorChurn(1000, 2, true, 0),
            FloorChurn(1000, 2, true, 200)};
}

} // namespace bench
