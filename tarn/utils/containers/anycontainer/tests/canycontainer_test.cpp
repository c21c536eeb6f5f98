// Self-test of CAnyContainer: holding, replacing and casting values, and containers in a vector.
#include "tarn/selftest/ctester.h"
#include "tarn/selftest/testassert.h"
#include "tarn/utils/containers/anycontainer/canycontainer.h"

#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{

using tarn::CAnyContainer;
using tarn::CAnyContainerCast;

// Has no stream operators, so it prints as the empty text and cannot be read from text: a cast
// that misses the exact type gives the default object, whose value is 0.
class CAnyContainerTestObject
{
public:
    CAnyContainerTestObject() : myValue(0) {}
    explicit CAnyContainerTestObject(int value) : myValue(value) {}
    int GetValue() const { return myValue; }

private:
    int myValue;
};

// The nine casts of step 5 as one text: "int unsigned float double short long bool string object".
std::string NineCasts(const CAnyContainer& c)
{
    // At most one of the nine casts finds its exact type; the others go through ToString() and
    // back.
    return std::to_string(CAnyContainerCast<int>(c)) + " " + std::to_string(CAnyContainerCast<unsigned>(c)) +
           " " + tarn::test::TestText(CAnyContainerCast<float>(c)) + " " +
           tarn::test::TestText(CAnyContainerCast<double>(c)) + " " +
           std::to_string(CAnyContainerCast<short>(c)) + " " + std::to_string(CAnyContainerCast<long>(c)) +
           " " + tarn::test::TestText(CAnyContainerCast<bool>(c)) + " " + CAnyContainerCast<std::string>(c) +
           " " + std::to_string(CAnyContainerCast<CAnyContainerTestObject>(c).GetValue());
}

int CAnyContainerTest()
{
    CAnyContainer container;
    const std::string emptyName = container.GetTypeName();
    const std::string emptyText = container.ToString();
    const bool emptyIsVoid = container.GetType() == typeid(void);
    tarn_test_equal(std::string(), emptyName);
    tarn_test_equal(std::string(), emptyText);
    tarn_test_assert(emptyIsVoid);

    // One container is reused from here on, so each assignment also has to replace the holders of
    // the value before it.
    container = 1;
    const int one = CAnyContainerCast<int>(container);
    tarn_test_equal(1, one);
    // The u suffix matters: a plain 2 would be held as int, and the unsigned cast would pass by
    // way of the text instead of the exact type.
    container = 2u;
    const unsigned two = CAnyContainerCast<unsigned>(container);
    tarn_test_equal(2u, two);
    container = std::string("Bobby");
    const std::string nickname = CAnyContainerCast<std::string>(container);
    tarn_test_equal(std::string("Bobby"), nickname);

    // The temporary has no holders, so the string's are dropped and the container must read as
    // void again.
    container = CAnyContainer();
    const std::string againName = container.GetTypeName();
    const std::string againText = container.ToString();
    const bool againIsVoid = container.GetType() == typeid(void);
    tarn_test_equal(std::string(), againName);
    tarn_test_equal(std::string(), againText);
    tarn_test_assert(againIsVoid);

    // Only the exact-type path can give 5 here; through the text the result would be 0.
    container = CAnyContainerTestObject(5);
    const CAnyContainerTestObject five = CAnyContainerCast<CAnyContainerTestObject>(container);
    tarn_test_equal(5, five.GetValue());

    // The held type comes back as it is; every other type is read back from the text "1", which the
    // object cannot be read from (its default comes back).
    CAnyContainer second;
    second = 1;
    const std::string fromInt = NineCasts(second);
    tarn_test_equal(std::string("1 1 1 1 1 1 true 1 0"), fromInt);
    // Now the string cast is the exact match and the int cast has to parse: the text "1" reads as
    // the number 1, which bool accepts as true.
    second = std::string("1");
    const std::string fromText = NineCasts(second);
    tarn_test_equal(std::string("1 1 1 1 1 1 true 1 0"), fromText);

    const CAnyContainer builtFromInt(1);
    const CAnyContainer builtFromText(std::string("2"));
    tarn_test_equal(1, CAnyContainerCast<int>(builtFromInt));
    tarn_test_equal(2, CAnyContainerCast<int>(builtFromText));

    // The container declares a copy constructor and no move, so push_back and any growth of the
    // vector copy elements and destroy the sources. The values must survive this, since the copies
    // share the holders.
    std::vector<CAnyContainer> containers;
    containers.push_back(CAnyContainer(0));
    containers.push_back(CAnyContainer(std::string("1")));
    containers.push_back(CAnyContainer(2));
    containers.push_back(CAnyContainer(CAnyContainerTestObject(3)));
    tarn_test_equal(0, CAnyContainerCast<int>(containers[0]));
    tarn_test_equal(std::string("1"), CAnyContainerCast<std::string>(containers[1]));
    tarn_test_equal(2, CAnyContainerCast<int>(containers[2]));
    tarn_test_equal(3, CAnyContainerCast<CAnyContainerTestObject>(containers[3]).GetValue());
    return 0;
}

// Constructed during static initialisation; nothing else here refers to the test function.
tarn::CTester s_registerCAnyContainerTest(&CAnyContainerTest, "CAnyContainerTest", __FILE__);

} // namespace
