// CSDLMixerSound<T, Handle>: the shared shape of the music and effect data. Every live object of T is in
// T's instance list, in creation order. Each belongs to the player it was loaded for (its owner), and
// is found by its exact file name (case matters) among that owner's objects:
//
//     T* data = T::FindOrLoad("data/sfx/hit.wav", player);   // never null; a failed load has a null handle
//     T::Preload(file, player);     // loads and keeps it; a failed load is deleted again
//     T::Unload(file, player);      // deletes the owner's object of that name, if any
//     T::DeleteAll(player);         // deletes every object of the owner
//     Handle* h = T::LoadOrReport(file);   // the load alone, logged as an object's; the caller frees h
//
// Building an object loads the file (T::Load) and logs it; destroying it frees the handle (T::Free).
// T gives kClassName ("CSDLMixerMusicData") and kKind ("music"), which name it in the log lines. The
// objects belong to their owner, whose clean-ups and destructor delete them: two audio tasks each keep
// their own, so stopping one leaves the other's sounds alone.
#pragma once

#include "tarn/tasks/cinstancelist.h"
#include "tarn/utils/logger/clogger.h"

#include <SDL.h>

#include <string>

namespace tarn
{

template <class T, class Handle> class CSDLMixerSound : public CInstanceList<T>
{
public:
    typedef CInstanceList<T> Instances;

    static T* Find(const std::string& file, const void* owner)
    {
        if (Instances::IsListNull())
            return nullptr;
        for (T* data : Instances::GetList())
            if (data->GetOwner() == owner && data->GetFileName() == file)
                return data;
        return nullptr;
    }

    static T* FindOrLoad(const std::string& file, const void* owner)
    {
        T* data = Find(file, owner);
        return data ? data : new T(file, owner);
    }

    static void Preload(const std::string& file, const void* owner)
    {
        T* data = FindOrLoad(file, owner);
        if (data->GetHandle())
            data->SetKept(true);
        else
            delete data;
    }

    static void Unload(const std::string& file, const void* owner) { delete Find(file, owner); }

    // Deletes every live object of the owner, kept or not.
    static void DeleteAll(const void* owner)
    {
        for (int n = Count(); n > 0 && !Instances::IsListNull(); --n)
        {
            typename Instances::List& list = Instances::GetList();
            T* data = list.front();
            if (data->GetOwner() == owner)
                delete data;
            else
                list.splice(list.end(), list, list.begin());
        }
    }

    // Loads the file as an object does, without making one: the handle, or null after the two lines
    // that say why. The caller frees the handle (T::Free).
    static Handle* LoadOrReport(const std::string& file)
    {
        Handle* handle = T::Load(file);
        if (!handle)
        {
            GetLogger()->Error() << "Could not load " << T::kKind << "-file  " << file << std::endl;
            GetLogger()->Error() << "SDL_Mixer says: " << SDL_GetError() << std::endl;
        }
        return handle;
    }

    // How many objects are alive, whoever owns them.
    static int Count() { return Instances::IsListNull() ? 0 : static_cast<int>(Instances::GetList().size()); }

    const void* GetOwner() const { return myOwner; }
    Handle* GetHandle() const { return myHandle; }
    const std::string& GetFileName() const { return myFileName; }
    bool IsKept() const { return myKept; }
    void SetKept(bool kept) { myKept = kept; }

protected:
    CSDLMixerSound(T* self, const std::string& file, const void* owner)
        : Instances(self), myOwner(owner), myHandle(nullptr), myKept(false)
    {
        GetLogger()->Debug() << "new " << T::kClassName << "( " << file << " ) " << std::endl;
        myHandle = LoadOrReport(file);
        myFileName = file;
    }

    ~CSDLMixerSound() override
    {
        GetLogger()->Debug() << "freed " << T::kClassName << std::endl;
        if (myHandle)
            T::Free(myHandle);
    }

private:
    const void* myOwner;
    Handle* myHandle;
    std::string myFileName;
    bool myKept;
};

} // namespace tarn
