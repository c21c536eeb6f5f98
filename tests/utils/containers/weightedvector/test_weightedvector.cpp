/*
 * Checks that CWeightedVector gives each added value a run of positions as long as its weight and
 * finds the value covering a position. Add starts an entry at the current total and then raises
 * the total by the weight; entries are kept in order of start. Weights can be edited through an
 * iterator, after which Recalculate must run to bring starts and total up to date.
 */
#include "tarn/utils/containers/weightedvector/cweightedvector.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace tarn;

namespace
{

typedef CWeightedVector<std::string> Weighted;

// "value@start+weight ..." in map order, then "| total".
std::string Layout(Weighted& v)
{
    std::ostringstream out;
    for (Weighted::iterator it = v.begin(); it != v.end(); ++it)
        out << it->second << "@" << it->first.start << "+" << it->first.weight << " ";
    out << "| " << v.GetTotal();
    return out.str();
}

} // namespace

TEST(WeightedVector, AddFindRecalculate)
{
    Weighted v;
    v.Add("ann", 5);
    v.Add("bob", 1);
    v.Add("cy", 5);
    EXPECT_EQ(Layout(v), "ann@0+5 bob@5+1 cy@6+5 | 11");

    struct Case
    {
        int position;
        const char* expected; // "" for end
    };
    // An entry covers start up to, but not including, start + weight: bob at 5 with weight 1
    // covers just 5, and 11 equals the total, so it is past the end.
    const Case cases[] = {{0, "ann"}, {4, "ann"}, {5, "bob"}, {6, "cy"}, {10, "cy"}, {11, ""}, {-1, ""}};
    for (const Case& c : cases)
    {
        Weighted::iterator it = v.Find(c.position);
        std::string got = it == v.end() ? "" : it->second;
        EXPECT_EQ(got, c.expected) << "Find(" << c.position << "): expected \"" << c.expected << "\", got \""
                                   << got << "\"";
    }

    Weighted::iterator second = v.Find(5);
    ASSERT_NE(second, v.end());
    // The edit leaves cy's start at 6 and the total at 11 until Recalculate moves them to 10 and
    // 15.
    second->first.weight = 5;
    v.Recalculate();
    EXPECT_EQ(Layout(v), "ann@0+5 bob@5+5 cy@10+5 | 15");
    EXPECT_EQ(v.Find(9)->second, "bob");

    v.Clear();
    EXPECT_EQ(Layout(v), "| 0");
    v.Add("dee", 2);
    EXPECT_EQ(Layout(v), "dee@0+2 | 2") << "a cleared vector starts again at 0";
}

TEST(WeightedVector, WeightsOfZeroOrLess)
{
    struct Case
    {
        const char* what;
        int weights[3];
        const char* expected;
    };
    // An entry whose start is taken is not stored, yet its weight still counts: with 2, 0, 3 both
    // b and c start at 2, so c is lost but the total is 5. With 3, -2, 4 the total falls to 1
    // after b, so c starts at 1 and sorts before b at 3.
    const Case cases[] = {
        {"zero weight hides the next entry", {2, 0, 3}, "a@0+2 b@2+0 | 5"},
        {"zero weight first", {0, 4, 1}, "a@0+0 c@4+1 | 5"},
        {"negative weight starts before earlier entries", {3, -2, 4}, "a@0+3 c@1+4 b@3+-2 | 5"},
    };
    for (const Case& c : cases)
    {
        Weighted v;
        v.Add("a", c.weights[0]);
        v.Add("b", c.weights[1]);
        v.Add("c", c.weights[2]);

        EXPECT_EQ(Layout(v), c.expected) << c.what;
    }

    Weighted v;
    v.Add("a", 2);
    v.Add("b", 0);
    v.Add("c", 3);
    Weighted::iterator it = v.Find(2);
    EXPECT_EQ(it, v.end()) << "a zero weight covers no position and the hidden entry was not stored";
}
