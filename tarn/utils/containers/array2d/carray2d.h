// CArray2D<T>: a two-dimensional array addressed by column x and row y.
//
//     CArray2D<int> table(32, 32);   // or default-construct and Resize before any access
//     table.Fill(1);
//     table[a][b] = 0;               // column a, row b: the row proxy, unchecked
//     table.Set(x, y, v);            // clamped into 0 .. width, 0 .. height
//     int v = table.GetClamped(x, y);
//
// The cell (x, y) is storage element x + y * width. The storage holds (width + 1) * (height + 1) + 1
// elements, so every pair from (0, 0) to (width, height) inclusive lands inside it. Resize keeps elements
// at their storage index (not at their coordinates when the width changes); call Fill for known values.
// Every operator[] returns the same proxy object: use its result before the next operator[] on the array.
// The array owns its elements.
#pragma once

#include <vector>

namespace tarn
{

template <class T> class CArray2D
{
public:
    class CProxy
    {
    public:
        T& operator[](int y) { return myArray->At(myX, y); }

    private:
        friend class CArray2D;
        explicit CProxy(CArray2D* array) : myX(0), myArray(array) {}

        int myX;
        CArray2D* myArray;
    };

    CArray2D() : myWidth(0), myHeight(0), myCount(0), myProxy(this) {}
    CArray2D(int width, int height) : myWidth(0), myHeight(0), myCount(0), myProxy(this)
    {
        Resize(width, height);
    }

    // A copy has its own storage and its own proxy.
    CArray2D(const CArray2D& other)
        : myWidth(other.myWidth), myHeight(other.myHeight), myCount(other.myCount), myProxy(this),
          myStorage(other.myStorage)
    {
    }
    CArray2D& operator=(const CArray2D& other)
    {
        myWidth = other.myWidth;
        myHeight = other.myHeight;
        myCount = other.myCount;
        myStorage = other.myStorage;
        return *this;
    }

    // A negative size is taken as 0.
    void Resize(int width, int height)
    {
        myWidth = width < 0 ? 0 : width;
        myHeight = height < 0 ? 0 : height;
        myCount = (myWidth + 1) * (myHeight + 1);
        myStorage.resize(myCount + 1);
    }

    void Set(int x, int y, const T& value) { GetClamped(x, y) = value; }

    T& GetClamped(int x, int y) { return At(ClampX(x), ClampY(y)); }
    const T& GetClamped(int x, int y) const { return At(ClampX(x), ClampY(y)); }

    // No check: the caller keeps x in 0 .. width and y in 0 .. height.
    T& At(int x, int y) { return myStorage[x + y * myWidth]; }
    const T& At(int x, int y) const { return myStorage[x + y * myWidth]; }

    CProxy& operator[](int x)
    {
        myProxy.myX = x;
        return myProxy;
    }

    // Assigns the value to the first count elements; the spare element past them is left alone.
    void Fill(const T& value)
    {
        for (int i = 0; i < myCount; ++i)
            myStorage[i] = value;
    }

    // Keeps the area of width x height cells whose top left is (x, y), clamped at the old borders; the
    // result is width by height with (width + 1) * (height + 1) elements.
    void Crop(int x, int y, int width, int height)
    {
        if (width < 0)
            width = 0;
        if (height < 0)
            height = 0;
        std::vector<T> cropped((width + 1) * (height + 1));
        // The stride is the new width: the last column of a row shares its element with the first
        // column of the next row, which is written after it.
        for (int j = y; j <= y + height; ++j)
            for (int i = x; i <= x + width; ++i)
                cropped[(j - y) * width + (i - x)] = GetClamped(i, j);
        myStorage.swap(cropped);
        myWidth = width;
        myHeight = height;
        myCount = (width + 1) * (height + 1);
    }

    int GetWidth() const { return myWidth; }
    int GetHeight() const { return myHeight; }
    // The number of elements Fill covers: (width + 1) * (height + 1).
    int GetCount() const { return myCount; }
    const std::vector<T>& GetStorage() const { return myStorage; }

private:
    int ClampX(int x) const { return x < 0 ? 0 : (x > myWidth ? myWidth : x); }
    int ClampY(int y) const { return y < 0 ? 0 : (y > myHeight ? myHeight : y); }

    int myWidth;
    int myHeight;
    int myCount;
    CProxy myProxy;
    std::vector<T> myStorage;
};

} // namespace tarn
