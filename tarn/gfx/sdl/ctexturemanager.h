// CTextureManager: SDL surfaces shared by file name with counted references. The SDL factory registers
// each picture it loads (AddNew, count 1); every further image of that name takes a share (GetPointer,
// AddReference); every image gives its share back when it dies (Release), and the last release frees the
// surface and forgets the name. Release of a surface the manager does not know frees it at once, which
// is how buffers go. A CSingleton: created on first use, deleted at exit without freeing the surfaces.
#pragma once

#include "tarn/designpatterns/singleton/csingleton.h"

#include <SDL.h>

#include <map>
#include <string>

namespace tarn
{

class CTextureManager : public CSingleton<CTextureManager>
{
public:
    bool Exists(const std::string& name) const;
    // A name already present logs an error and leaves both the map and the surface alone.
    void AddNew(const std::string& name, SDL_Surface* surface, bool keep);
    // One more share of the named surface; null (with a warning) for an unknown name.
    SDL_Surface* GetPointer(const std::string& name);
    bool AddReference(SDL_Surface* surface);
    void Release(SDL_Surface* surface);
    // The share count of a name, 0 when unknown.
    int GetReferenceCount(const std::string& name) const;

private:
    friend class CSingleton<CTextureManager>;
    CTextureManager();

    struct Entry
    {
        SDL_Surface* surface;
        int count;
        bool keep;
    };

    std::map<std::string, Entry> myTextures;
    bool myLogging;
};

} // namespace tarn
