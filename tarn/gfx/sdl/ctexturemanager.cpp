/*
 * Counts the shares of each named surface and frees it when the last one goes. Lookups by name use
 * the map's key, while AddReference and Release get only a pointer and search the entries one by
 * one. A surface that was never registered has no count, so its first Release frees it.
 */
#include "tarn/gfx/sdl/ctexturemanager.h"

#include "tarn/utils/logger/clogger.h"

namespace tarn
{

CTextureManager::CTextureManager() : myLogging(true) {}

bool CTextureManager::Exists(const std::string& name) const
{
    return myTextures.count(name) != 0;
}

void CTextureManager::AddNew(const std::string& name, SDL_Surface* surface, bool keep)
{
    if (Exists(name))
    {
        if (myLogging)
            GetLogger()->Error() << "CTextureManager::AddNew() - trying to add a new texture, but we already "
                                    "have one of the same name: "
                                 << name << std::endl;
        return;
    }
    // The count starts at 1 for the caller's own share, which therefore needs no GetPointer.
    myTextures[name] = Entry{surface, 1, keep};
}

SDL_Surface* CTextureManager::GetPointer(const std::string& name)
{
    std::map<std::string, Entry>::iterator i = myTextures.find(name);
    if (i == myTextures.end())
    {
        if (myLogging)
            GetLogger()->Warning()
                << "CTextureManager::GetPointer() - trying to get pointer to a file that doesn't exist: "
                << name << std::endl;
        return nullptr;
    }
    // Works from 0 as well: a kept entry without shares comes back into use here, whereas
    // AddReference refuses it.
    ++i->second.count;
    return i->second.surface;
}

bool CTextureManager::AddReference(SDL_Surface* surface)
{
    if (!surface)
        return false;
    const char* message =
        "CTextureManager::AddReference() - trying add a reference to a pointer no longer in the memory: ";
    for (std::map<std::string, Entry>::iterator i = myTextures.begin(); i != myTextures.end(); ++i)
    {
        if (i->second.surface != surface)
            continue;
        if (i->second.count > 0)
        {
            ++i->second.count;
            return true;
        }
        GetLogger()->Error() << message << i->first << std::endl;
        return false;
    }
    GetLogger()->Error() << message << std::endl;
    return false;
}

void CTextureManager::Release(SDL_Surface* surface)
{
    if (!surface)
        return;
    for (std::map<std::string, Entry>::iterator i = myTextures.begin(); i != myTextures.end(); ++i)
    {
        if (i->second.surface != surface)
            continue;
        --i->second.count;
        // With two shares the first Release leaves 1 and the second frees the surface and drops
        // the name. An entry marked keep stays in the map at 0 with its surface loaded.
        if (i->second.count == 0 && !i->second.keep)
        {
            SDL_FreeSurface(surface);
            myTextures.erase(i);
        }
        return;
    }
    // Reached only when no entry holds the surface, so the caller must not use the pointer
    // afterwards.
    SDL_FreeSurface(surface);
}

int CTextureManager::GetReferenceCount(const std::string& name) const
{
    std::map<std::string, Entry>::const_iterator i = myTextures.find(name);
    return i == myTextures.end() ? 0 : i->second.count;
}

} // namespace tarn
