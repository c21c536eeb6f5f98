// Self-tests of the two singleton templates. The names pair crosswise with the templates: "CSingletonTest"
// exercises CStaticSingleton, "CStaticSingletonTest" exercises CSingleton.
#include "tarn/designpatterns/singleton/csingleton.h"
#include "tarn/selftest/ctester.h"
#include "tarn/selftest/testassert.h"

namespace
{

using tarn::CSingleton;
using tarn::CStaticSingleton;

// Live instances of each test class, so that a later run knows an earlier one left an instance.
int s_staticLive = 0;
int s_ownedLive = 0;

class CStaticSingletonTestObject : public CStaticSingleton<CStaticSingletonTestObject>
{
public:
    CStaticSingletonTestObject() : myCounter(1) { ++s_staticLive; }
    ~CStaticSingletonTestObject() override { --s_staticLive; }
    void Add() { ++myCounter; }
    int GetCounter() const { return myCounter; }

private:
    int myCounter;
};

class COwnedSingletonTestObject : public CSingleton<COwnedSingletonTestObject>
{
public:
    COwnedSingletonTestObject() : myCounter(1) { ++s_ownedLive; }
    ~COwnedSingletonTestObject() override { --s_ownedLive; }
    void Add() { ++myCounter; }
    int GetCounter() const { return myCounter; }

private:
    int myCounter;
};

// Creates (or finds what an earlier run left: counter 2), deletes, creates again; the last instance stays.
template <class T> int ExerciseSingleton(int& live)
{
    const int expectedFirst = live == 1 ? 2 : 1;
    T* first = T::GetSingletonPtr();
    tarn_test_equal(expectedFirst, first->GetCounter());
    first->Add();
    tarn_test_assert(T::GetSingletonPtr() == first);
    T::Delete();
    tarn_test_equal(0, live);
    T* second = T::GetSingletonPtr();
    tarn_test_equal(1, second->GetCounter());
    second->Add();
    tarn_test_equal(2, T::GetSingletonPtr()->GetCounter());
    tarn_test_equal(1, live);
    return 0;
}

int CSingletonTest()
{
    return ExerciseSingleton<CStaticSingletonTestObject>(s_staticLive);
}

int CStaticSingletonTest()
{
    return ExerciseSingleton<COwnedSingletonTestObject>(s_ownedLive);
}

tarn::CTester s_registerCSingletonTest(&CSingletonTest, "CSingletonTest", __FILE__);
tarn::CTester s_registerCStaticSingletonTest(&CStaticSingletonTest, "CStaticSingletonTest", __FILE__);

} // namespace
