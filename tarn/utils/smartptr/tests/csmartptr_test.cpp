// Self-test of CSmartPtr: sharing, reassignment, self-assignment, lists and arrays of smart pointers.
// Every object the test makes is gone by its end.
#include "tarn/selftest/ctester.h"
#include "tarn/selftest/testassert.h"
#include "tarn/utils/containers/array2d/carray2d.h"
#include "tarn/utils/smartptr/csmartptr.h"

#include <list>

namespace
{

using tarn::CSmartPtr;

// Raised by the constructor and lowered by the destructor, so a leaked object leaves it too high
// and a second delete too low.
int s_liveObjects = 0;

class CSmartPtrTestObject
{
public:
    explicit CSmartPtrTestObject(int value) : myValue(value) { ++s_liveObjects; }
    ~CSmartPtrTestObject() { --s_liveObjects; }
    int GetValue() const { return myValue; }

private:
    int myValue;
};

typedef CSmartPtr<CSmartPtrTestObject> TestPtr;
typedef tarn::CArray2D<TestPtr> TestPtrArray;

// [0][0] 1, [0][1] 2, [0][2] 3, [1][0] 4, [1][0] another 4, [2][0] 5.
void AssignSix(TestPtrArray& array)
{
    array[0][0] = new CSmartPtrTestObject(1);
    array[0][1] = new CSmartPtrTestObject(2);
    array[0][2] = new CSmartPtrTestObject(3);
    array[1][0] = new CSmartPtrTestObject(4);
    // Replaces the first 4, whose only reference goes with it. Six objects are made, but five stay
    // alive.
    array[1][0] = new CSmartPtrTestObject(4);
    array[2][0] = new CSmartPtrTestObject(5);
}

void ClearSix(TestPtrArray& array)
{
    array[0][0] = nullptr;
    array[0][1] = nullptr;
    array[0][2] = nullptr;
    array[1][0] = nullptr;
    // The cell is already null, so the assignment finds equal pointers and returns without
    // touching the registry.
    array[1][0] = nullptr;
    array[2][0] = nullptr;
}

int CSmartPtrTest()
{
    // Later counts are compared with this starting value, not with zero.
    const int liveBefore = s_liveObjects;
    // A smart pointer assigned null still registers a reference under the null address, so the
    // registry is empty only when those are gone too.
    const bool registryWasEmpty = tarn::CSmartPtrRegistry<CSmartPtrTestObject>::GetSingletonPtr()->IsEmpty();

    {
        CSmartPtr<int> p1(new int(1));
        CSmartPtr<int> p2(p1);
        tarn_test_assert(p2.Get() == p1.Get());
        // Only p2 moves to the new int. The reference held by p1 keeps the first one alive, so it
        // still reads 1.
        p2 = new int(2);
        tarn_test_equal(1, *p1.Get());
        tarn_test_equal(2, *p2.Get());
        p2 = nullptr;
        tarn_test_assert(p2.IsNull() && p1.IsValid());
    }

    {
        TestPtr a;
        TestPtr b(new CSmartPtrTestObject(5));
        a = b;
        tarn_test_assert(a.Get() == b.Get());
        // Each round shares the temporary's object with b and drops the one b held before; the
        // temporary then goes, leaving b as sole holder. The original 5 survives through a, so 5
        // and 24 are the two live objects at the end.
        for (int i = 0; i < 25; ++i)
            b = TestPtr(new CSmartPtrTestObject(i));
        tarn_test_equal(24, b->GetValue());
        tarn_test_equal(5, a->GetValue());
        tarn_test_equal(liveBefore + 2, s_liveObjects);
        a.Release();
        b.Release();
        tarn_test_equal(liveBefore, s_liveObjects);
    }

    {
        TestPtr c(new CSmartPtrTestObject(5));
        // Assignment compares the addresses before releasing. Without that check the sole
        // reference would go first and the object would be deleted before it could be registered
        // again.
        c = c;
        tarn_test_assert(c.IsValid());
        tarn_test_equal(5, c->GetValue());
    }
    tarn_test_equal(liveBefore, s_liveObjects);

    {
        std::list<TestPtr> list;
        for (int v = 5; v >= 1; --v)
            list.push_back(TestPtr(new CSmartPtrTestObject(v)));
        std::list<TestPtr>::iterator it = list.begin();
        // The list runs 5, 4, 3, 2, 1, so four steps from the front reach the 1.
        for (int i = 0; i < 4; ++i)
            it++;
        tarn_test_equal(1, (*it)->GetValue());
        for (int i = 0; i < 5; ++i)
            list.pop_front();
        tarn_test_equal(liveBefore, s_liveObjects);
    }

    {
        std::list<TestPtr> second;
        for (int v = 5; v >= 1; --v)
            second.push_back(TestPtr(new CSmartPtrTestObject(v)));
        std::list<TestPtr> third;
        // Copying the list copies smart pointers, not objects: five objects now have two
        // references each. Emptying the second list deletes nothing, and popping the third's front
        // deletes the 5, which leaves four objects with 4 in front.
        third = second;
        for (int i = 0; i < 5; ++i)
            second.pop_front();
        third.pop_front();
        tarn_test_equal(liveBefore + 4, s_liveObjects);
        tarn_test_equal(4, third.front()->GetValue());
    }
    tarn_test_equal(liveBefore, s_liveObjects);

    {
        TestPtrArray array;
        array.Resize(10, 10);
        AssignSix(array);
        tarn_test_equal(liveBefore + 5, s_liveObjects);
        // Filling with an empty smart pointer must drop the reference in every cell, which frees
        // all five objects at once.
        array.Fill(TestPtr());
        tarn_test_equal(liveBefore, s_liveObjects);
        // Filled again to test the other way of clearing, cell by cell with null.
        AssignSix(array);
        ClearSix(array);
        tarn_test_equal(liveBefore, s_liveObjects);
    }

    {
        // Nothing is cleared here: the array's own destruction has to release the objects.
        TestPtrArray array;
        array.Resize(10, 10);
        AssignSix(array);
    }
    tarn_test_equal(liveBefore, s_liveObjects);

    {
        TestPtrArray array;
        array.Resize(10, 10);
        AssignSix(array);
        // Object 1 now sits in two cells, so it outlives the loss of either one during the crop.
        // Objects held only by cells that are cut away are deleted.
        array[1][1] = array[0][0];
        array.Crop(1, 1, 5, 5);
        tarn_test_equal(1, array[0][0]->GetValue());
    }
    tarn_test_equal(liveBefore, s_liveObjects);
    const bool registryEmpty = tarn::CSmartPtrRegistry<CSmartPtrTestObject>::GetSingletonPtr()->IsEmpty();
    // Compares with the state at the start, which also catches references left on the null address
    // that the object count cannot show.
    tarn_test_equal(registryWasEmpty, registryEmpty);
    return 0;
}

tarn::CTester s_registerCSmartPtrTest(&CSmartPtrTest, "CSmartPtrTest", __FILE__);

} // namespace
