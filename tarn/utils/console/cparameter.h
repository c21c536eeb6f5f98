// Command arguments. CParameter is the empty argument; CStringParameter and CNumberParameter hold a text
// and a number. Every kind answers both as text and as number:
//
//     CNumberParameter n(100);   n.GetString() == "100"       (default stream formatting)
//     CStringParameter s("2x");  s.GetNumber() == 2           (what a stream reads from the start)
//
// Type codes: 0 empty, 1 string, 2 number. Numbers are read into a temporary: a text a stream cannot
// read yields 0 from GetNumber and leaves a number parameter unchanged in SetString.
#pragma once

#include <string>

namespace tarn
{

class CParameter
{
public:
    enum
    {
        TypeEmpty = 0,
        TypeString = 1,
        TypeNumber = 2
    };

    virtual ~CParameter() {}

    virtual std::string GetString() const { return std::string(); }
    virtual double GetNumber() const { return 0.0; }
    virtual void SetString(const std::string& text) { (void)text; }
    virtual void SetNumber(double value) { (void)value; }
    virtual int GetType() const { return TypeEmpty; }
    virtual bool IsType(int type) const { return type == TypeEmpty; }
};

class CStringParameter : public CParameter
{
public:
    explicit CStringParameter(const std::string& text = std::string()) : myText(text) {}

    std::string GetString() const override { return myText; }
    double GetNumber() const override;
    void SetString(const std::string& text) override { myText = text; }
    void SetNumber(double value) override;
    int GetType() const override { return TypeString; }
    bool IsType(int type) const override { return type == TypeString; }

private:
    std::string myText;
};

class CNumberParameter : public CParameter
{
public:
    explicit CNumberParameter(double value = 0.0) : myValue(value) {}

    std::string GetString() const override { return NumberToText(myValue); }
    double GetNumber() const override { return myValue; }
    void SetString(const std::string& text) override;
    void SetNumber(double value) override { myValue = value; }
    int GetType() const override { return TypeNumber; }
    bool IsType(int type) const override { return type == TypeNumber; }

    // A number as a default output stream writes it: 100 -> "100", 0.5 -> "0.5".
    static std::string NumberToText(double value);
    // Reads a double from the start of the text into value; false, and value untouched, when the
    // stream cannot read one (or reads one out of range).
    static bool NumberFromText(const std::string& text, double& value);
    // A number as an int: truncated toward zero, clamped into the int range; NaN gives 0.
    static int TruncateToInt(double value);

private:
    double myValue;
};

} // namespace tarn
