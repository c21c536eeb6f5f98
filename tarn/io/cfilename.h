// A path that names a file: asks the installed file system (CFileSystem) for its size, write time and
// existence, and splits off its file name and extension. Copying and assignment behave as CPath's.
#pragma once

#include "tarn/io/cpath.h"

#include <string>

namespace tarn
{

// What the file system knows of a file. Write time: seconds since 1970. Cleared: {0, 0, false}.
struct CFileInfo
{
    int size = 0;
    int writeTime = 0;
    bool exists = false;
};

class CFileName : public CPath
{
public:
    CFileName();
    CFileName(const std::string& text);
    CFileName(const char* text);
    CFileName(const CPath& path);
    CFileName(const CFileName& other);
    CFileName& operator=(const CFileName& other) = default;

    bool Exists() const;
    int GetSize() const;
    int GetWriteTime() const;

    // The text after the last "/" of GetRelativeToRoot(); "" when it has none (a file directly in the
    // root).
    std::string GetFilename() const;
    // The text after the last "." of GetRelativeToRoot(); "" when it has none.
    std::string GetExtension() const;
};

} // namespace tarn
