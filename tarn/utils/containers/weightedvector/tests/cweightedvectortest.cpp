// Self-test of CWeightedVector: finding by position, changing a weight in place and laying out again.
#include "tarn/utils/containers/weightedvector/cweightedvector.h"
#include "tarn/selftest/ctester.h"
#include "tarn/selftest/testassert.h"

#include <string>
#include <vector>

namespace
{

typedef tarn::CWeightedVector<std::string> Names;

// The starts of the entries in order.
std::vector<int> Starts(Names& names)
{
    std::vector<int> starts;
    for (Names::iterator it = names.begin(); it != names.end(); ++it)
        starts.push_back(it->first.start);
    return starts;
}

int CWeightedVectorTest()
{
    Names names;
    // The weights put Alice on 0 to 4, Bob on 5 and Carol on 6 to 10, which makes a total of 11.
    names.Add("Alice", 5);
    names.Add("Bob", 1);
    names.Add("Carol", 5);
    tarn_test_equal(11, names.GetTotal());
    tarn_test_assert(Starts(names) == std::vector<int>({0, 5, 6}));
    // Position 5 is a boundary: Alice's range ends before 0 + 5, so Bob is the one that covers it.
    Names::iterator found = names.Find(5);
    tarn_test_assert(found != names.end());
    tarn_test_equal(std::string("Bob"), found->second);
    tarn_test_equal(1, found->first.weight);
    if (found != names.end())
        found->first.weight = 5;
    // Changing the weight leaves Carol's start at 6 and the total at 11. Laying out again moves
    // Carol to 5 + 5 = 10 and the total to 15.
    names.Recalculate();
    tarn_test_equal(15, names.GetTotal());
    tarn_test_assert(Starts(names) == std::vector<int>({0, 5, 10}));
    names.Clear();
    tarn_test_equal(0, names.GetTotal());
    tarn_test_assert(names.begin() == names.end());
    return 0;
}

tarn::CTester s_registerCWeightedVectorTest(&CWeightedVectorTest, "CWeightedVectorTest", __FILE__);

} // namespace
