// The file-system singleton (CFileSystem::GetSingletonPtr(), never deleted). It forwards to the installed
// implementation, which it shares with every stream it opens; at start-up a CFileSystemBasicImpl is
// installed. Without an implementation it answers with defaults: a default file name, a cleared
// CFileInfo, a closed stream.
#pragma once

#include "tarn/designpatterns/singleton/csingleton.h"
#include "tarn/io/cfilename.h"
#include "tarn/io/cinputstream.h"
#include "tarn/io/ifilesystemimpl.h"
#include "tarn/utils/smartptr/csmartptr.h"

namespace tarn
{

class CFileSystem : public CStaticSingleton<CFileSystem>
{
public:
    CFileSystem();

    void SetImplementation(const CSmartPtr<IFileSystemImpl>& impl);

    CFileName MakeFileName(const CPath& path, const CPath& root);
    CFileInfo GetFileInfo(const CFileName& file);
    CInputStream Open(const CFileName& file);

private:
    CSmartPtr<IFileSystemImpl> myImpl;
};

} // namespace tarn
