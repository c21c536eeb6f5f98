// Paths that normalise themselves to an absolute form against the current root, and the path functions
// behind them. "/" is the separator everywhere: backslashes are converted on entry; drive paths ("C:/x")
// are recognised. A CPath keeps the text it was built from, the current root of that moment, and the
// absolute form:
//     SetCurrentRoot("C:/game");
//     CPath p("data\\gfx\\..\\sfx/a.wav");   // p.GetAbsolute() == "C:/game/data/sfx/a.wav"
//     p.GetRelativeToRoot();                 // "data/sfx/a.wav"
// The current root starts as "/"; the basic file-system implementation sets it to the working directory
// at start-up. Nothing here touches the disk.
#pragma once

#include <string>

namespace tarn
{

// Every "\" replaced by "/".
std::string ConvertBackslashes(std::string text);

// The root that new paths are made absolute against (backslashes converted).
void SetCurrentRoot(const std::string& text);

// After trimming: starts with "/", or with a letter and ":" (a drive).
bool IsAbsolutePath(const std::string& text);

// Not empty and, trimmed, not ".".
bool IsPathComponent(const std::string& text);

// "/" and the components joined by "/" (or a drive first), with ".", ".." and empty pieces resolved.
// A path that climbs above its start and lists nothing gives "/..", "/../.." and so on.
std::string NormalizePath(const std::string& path);

// The normalised path, taken relative to root unless it is absolute itself.
std::string MakeAbsolutePath(const std::string& path, const std::string& root);

// The text before the first "/": all of it without one, "" when it starts with "/".
std::string GetFirstComponent(const std::string& text);

// target relative to base: common leading components dropped, one "../" per component left in base;
// "." when nothing is left.
std::string MakeRelativePath(const std::string& target, const std::string& base);

class CPath
{
public:
    CPath();
    CPath(const std::string& text);
    CPath(const char* text);
    CPath(const CPath& other);
    // Takes the other's absolute form and root; this path's text stays as it was.
    CPath& operator=(const CPath& other);

    virtual ~CPath();

    // Appends the other's text to the absolute form (resolved against the current root of now).
    virtual CPath& Append(const CPath& other);
    virtual CPath operator+(const CPath& other) const;
    // Equal when the absolute forms match exactly (case-sensitive).
    virtual bool operator==(const CPath& other) const;
    virtual bool operator!=(const CPath& other) const;
    // The absolute form relative to the root captured at construction.
    virtual std::string GetRelativeToRoot() const;
    virtual std::string GetAbsolute() const;
    virtual std::string GetRelativeTo(const CPath& base) const;

private:
    std::string myText;
    std::string myRoot;
    std::string myAbsolute;
};

bool operator==(const std::string& text, const CPath& path);
bool operator!=(const std::string& text, const CPath& path);
CPath operator+(const std::string& text, const CPath& path);
CPath operator+(const char* text, const CPath& path);

} // namespace tarn
