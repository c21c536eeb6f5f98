// Text form of values: writing a value as the default output stream prints it, and reading one back.
//
//     std::string s = ValueToText(value);      // "" for types the stream cannot print
//     bool ok = ValueFromText(text, value);    // false and value untouched when the text does not fit
//
// Reading never lets the stream write into the target: numbers are read into a temporary (integers into a
// wider one), checked against the target's range and only then assigned, so a failed or out-of-range read
// leaves the target as it was (the plain stream would clamp or write zero). bool reads 0 or 1 only.
#pragma once

#include <cmath>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

namespace tarn
{

template <class T, class = void> struct CHasTextWriter : std::false_type
{
};
template <class T>
struct CHasTextWriter<T, std::void_t<decltype(std::declval<std::ostream&>() << std::declval<const T&>())>>
    : std::true_type
{
};

template <class T, class = void> struct CHasTextReader : std::false_type
{
};
template <class T>
struct CHasTextReader<T, std::void_t<decltype(std::declval<std::istream&>() >> std::declval<T&>())>>
    : std::true_type
{
};

template <class T>
constexpr bool kIsTextCharPointer =
    std::is_pointer_v<T>&& std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char>;

template <class T> std::string ValueToText(const T& value)
{
    std::ostringstream out;
    if constexpr (std::is_enum_v<T>)
    {
        out << +static_cast<std::underlying_type_t<T>>(value);
    }
    else if constexpr (std::is_same_v<T, unsigned char> || std::is_same_v<T, signed char>)
    {
        out << static_cast<int>(value); // a number, not a character
    }
    else if constexpr (kIsTextCharPointer<T>)
    {
        if (value)
            out << value;
    }
    else if constexpr (CHasTextWriter<T>::value)
    {
        out << value;
    }
    return out.str();
}

// Reads an integer of type T. Leading white space is skipped, the longest numeric prefix is taken, the
// rest of the text is ignored.
template <class T> bool IntegerFromText(const std::string& text, T& value)
{
    std::istringstream in(text);
    in >> std::ws;
    if constexpr (std::is_signed_v<T>)
    {
        long long wide = 0;
        if (!(in >> wide))
            return false;
        if (wide < static_cast<long long>(std::numeric_limits<T>::min()) ||
            wide > static_cast<long long>(std::numeric_limits<T>::max()))
            return false;
        value = static_cast<T>(wide);
        return true;
    }
    else
    {
        if (in.peek() == '-')
        {
            // The stream would wrap "-1" to the largest value; only a negative zero fits.
            long long wide = 0;
            if (!(in >> wide) || wide != 0)
                return false;
            value = 0;
            return true;
        }
        unsigned long long wide = 0;
        if (!(in >> wide))
            return false;
        if (wide > static_cast<unsigned long long>(std::numeric_limits<T>::max()))
            return false;
        value = static_cast<T>(wide);
        return true;
    }
}

// Reads a floating-point number. The stream reports a number outside T's range as a failure (and would
// store the largest value into its target), so the read goes into a temporary.
template <class T> bool FloatFromText(const std::string& text, T& value)
{
    std::istringstream in(text);
    T read = 0;
    if (!(in >> read) || !std::isfinite(read))
        return false;
    value = read;
    return true;
}

template <class T> bool ValueFromText(const std::string& text, T& value)
{
    if constexpr (std::is_const_v<T>)
    {
        return false;
    }
    else if constexpr (std::is_same_v<T, bool>)
    {
        int number = 0;
        if (!IntegerFromText(text, number) || (number != 0 && number != 1))
            return false;
        value = number != 0;
        return true;
    }
    else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, char>)
    {
        return IntegerFromText(text, value);
    }
    else if constexpr (std::is_floating_point_v<T>)
    {
        return FloatFromText(text, value);
    }
    else if constexpr (std::is_same_v<T, std::string>)
    {
        value = text;
        return true;
    }
    else if constexpr (CHasTextReader<T>::value && std::is_default_constructible_v<T> &&
                       std::is_copy_assignable_v<T>)
    {
        std::istringstream in(text);
        T read{};
        if (!(in >> read))
            return false;
        value = read;
        return true;
    }
    else
    {
        (void)text;
        (void)value;
        return false;
    }
}

} // namespace tarn
