/*
 * Answers questions about a file by handing itself to the file-system singleton, and cuts name
 * parts out of its root-relative text. No answer is kept, so each query asks the file system
 * again.
 */
#include "tarn/io/cfilename.h"

#include "tarn/io/cfilesystem.h"

namespace tarn
{

namespace
{

std::string After(const std::string& text, char mark)
{
    // Searches from the end: "a/b.tar.gz" with '.' gives "gz". A text that ends in the mark gives
    // "", the same as one without it.
    std::string::size_type at = text.rfind(mark);
    return at == std::string::npos ? std::string() : text.substr(at + 1);
}

} // namespace

CFileName::CFileName() : CPath() {}
CFileName::CFileName(const std::string& text) : CPath(text) {}
CFileName::CFileName(const char* text) : CPath(text) {}
CFileName::CFileName(const CPath& path) : CPath(path) {}
CFileName::CFileName(const CFileName& other) : CPath(other) {}

bool CFileName::Exists() const
{
    return CFileSystem::GetSingletonPtr()->GetFileInfo(*this).exists;
}

int CFileName::GetSize() const
{
    return CFileSystem::GetSingletonPtr()->GetFileInfo(*this).size;
}

int CFileName::GetWriteTime() const
{
    return CFileSystem::GetSingletonPtr()->GetFileInfo(*this).writeTime;
}

std::string CFileName::GetFilename() const
{
    return After(GetRelativeToRoot(), '/');
}

std::string CFileName::GetExtension() const
{
    return After(GetRelativeToRoot(), '.');
}

} // namespace tarn
