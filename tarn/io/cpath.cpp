/*
 * Turns path text into one absolute, normalised spelling, so that paths can be compared and
 * related as plain strings. MakeAbsolutePath converts the backslashes, puts the root in front
 * unless the text is absolute, and lets NormalizePath split, resolve and rejoin the pieces. A
 * CPath does this at construction and keeps the result beside the root it used, so a later
 * SetCurrentRoot leaves existing paths as they are.
 */
#include "tarn/io/cpath.h"

#include "tarn/utils/string/stringutils.h"

#include <vector>

namespace tarn
{

namespace
{

// Reached from static initialisers (the file system is installed during start-up): a function-local
// static, so it exists before its first use.
std::string& CurrentRoot()
{
    static std::string root("/");
    return root;
}

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDrive(const std::string& component)
{
    // Only the first two characters count, so "C:x" passes as well as "C:/x".
    return component.size() >= 2 && IsLetter(component[0]) && component[1] == ':';
}

// Drops the first component and the "/" after it; a text that is only its first component empties.
std::string DropFirstComponent(const std::string& text)
{
    std::string::size_type slash = text.find('/');
    return slash == std::string::npos ? std::string() : text.substr(slash + 1);
}

} // namespace

std::string ConvertBackslashes(std::string text)
{
    for (char& c : text)
        if (c == '\\')
            c = '/';
    return text;
}

void SetCurrentRoot(const std::string& text)
{
    CurrentRoot() = ConvertBackslashes(text);
}

bool IsAbsolutePath(const std::string& text)
{
    const std::string t = Trim(text);
    if (t.empty())
        return false;
    if (t[0] == '/')
        return true;
    return IsDrive(t);
}

bool IsPathComponent(const std::string& text)
{
    return !text.empty() && Trim(text) != ".";
}

// Works as a stack: a name is pushed, ".." pops the last one, and empty or "." pieces are skipped.
// "/a//b/./../c" leaves a and c, giving "/a/c".
std::string NormalizePath(const std::string& path)
{
    std::vector<std::string> components;
    int depth = 0;
    for (const std::string& raw : Split("/", path))
    {
        const std::string piece = Trim(raw);
        if (!IsPathComponent(piece))
            continue;
        if (piece == "..")
        {
            if (!components.empty())
                components.pop_back();
            // Falls even when there was nothing to pop, which is how a climb above the start is
            // remembered: "a/../.." takes depth through 1, 0, -1 and gives "/..".
            --depth;
        }
        else
        {
            components.push_back(piece);
            ++depth;
        }
    }

    std::string result;
    for (std::size_t i = 0; i < components.size(); ++i)
    {
        // A leading drive gets no "/" before it, so "C:/x" comes back as "C:/x" and not "/C:/x".
        if (i == 0 && IsDrive(components[i]))
            result += components[i];
        else
            result += "/" + components[i];
    }
    if (!result.empty())
        return result;
    if (depth < 0)
    {
        for (int i = depth; i < 0; ++i)
            result += "/..";
        return result;
    }
    return "/";
}

std::string MakeAbsolutePath(const std::string& path, const std::string& root)
{
    // Must come before the test below, which knows only "/" as a leading separator.
    const std::string p = ConvertBackslashes(path);
    if (IsAbsolutePath(p))
        return NormalizePath(p);
    // A doubled "/" does no harm here: root "/" with "a" makes "//a", and the empty pieces drop
    // out.
    return NormalizePath(root + "/" + p);
}

std::string GetFirstComponent(const std::string& text)
{
    return text.substr(0, text.find('/'));
}

// Both texts should be normalised alike, since components are compared as exact text. "/a/b"
// against "/a/c/d" shares "" and "a", leaving "b" and "c/d", hence "../../b".
std::string MakeRelativePath(const std::string& target, const std::string& base)
{
    std::string t = target;
    std::string b = base;
    while (!t.empty() && !b.empty() && GetFirstComponent(t) == GetFirstComponent(b))
    {
        t = DropFirstComponent(t);
        b = DropFirstComponent(b);
    }

    int up = 0;
    if (!b.empty())
    {
        up = 1;
        // Starts at 1 so that a leading "/" left in the base adds no level: "/a/b" counts as two.
        for (std::string::size_type i = 1; i < b.size(); ++i)
            if (b[i] == '/')
                ++up;
    }

    std::string result;
    for (int i = 0; i < up; ++i)
        result += "../";
    result += t;
    return result.empty() ? "." : result;
}

// The empty text means that appending a default path to another adds nothing.
CPath::CPath() : myText(), myRoot(CurrentRoot()), myAbsolute(MakeAbsolutePath(CurrentRoot(), CurrentRoot()))
{
}

CPath::CPath(const std::string& text)
    : myText(text), myRoot(CurrentRoot()), myAbsolute(MakeAbsolutePath(text, CurrentRoot()))
{
}

// A null text reads as "".
CPath::CPath(const char* text) : CPath(std::string(text ? text : "")) {}

// Takes the root from the other path, not the current one, so the copy gives the same
// GetRelativeToRoot even after the root has changed.
CPath::CPath(const CPath& other) : myText(other.myText), myRoot(other.myRoot), myAbsolute(other.GetAbsolute())
{
}

CPath& CPath::operator=(const CPath& other)
{
    myAbsolute = other.myAbsolute;
    myRoot = other.myRoot;
    return *this;
}

CPath::~CPath() {}

CPath& CPath::Append(const CPath& other)
{
    // Joins the text the other path was built from, not its absolute form. Even a text with a
    // leading "/" lands below this path: "/a" and "/b" give "/a/b".
    myAbsolute = MakeAbsolutePath(myAbsolute + "/" + other.myText, CurrentRoot());
    return *this;
}

CPath CPath::operator+(const CPath& other) const
{
    CPath result(*this);
    result.Append(other);
    return result;
}

bool CPath::operator==(const CPath& other) const
{
    return GetAbsolute() == other.GetAbsolute();
}

bool CPath::operator!=(const CPath& other) const
{
    return !(*this == other);
}

std::string CPath::GetRelativeToRoot() const
{
    return MakeRelativePath(myAbsolute, myRoot);
}

std::string CPath::GetAbsolute() const
{
    return myAbsolute;
}

std::string CPath::GetRelativeTo(const CPath& base) const
{
    return MakeRelativePath(myAbsolute, base.GetAbsolute());
}

bool operator==(const std::string& text, const CPath& path)
{
    // The text is made absolute against the current root at the time of the call, so the answer
    // can change after SetCurrentRoot.
    return CPath(text) == path;
}

bool operator!=(const std::string& text, const CPath& path)
{
    return CPath(text) != path;
}

CPath operator+(const std::string& text, const CPath& path)
{
    return CPath(text) + path;
}

CPath operator+(const char* text, const CPath& path)
{
    return CPath(text) + path;
}

} // namespace tarn
