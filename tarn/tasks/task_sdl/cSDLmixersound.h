// CSDLMixerSound<T, Handle>: the shared shape of the music and effect data. Every live object of T is in
// T's instance list, in creation order, and is found by its exact file name (case matters):
//
//     T* data = T::FindOrLoad("data/sfx/hit.wav");   // never null; its handle is null when loading failed
//     T::Preload(file);                              // loads and keeps it; a failed load is deleted again
//     T::Unload(file);                               // deletes the object of that name, if any
//
// Building an object loads the file (T::Load) and logs it; destroying it frees the handle (T::Free).
// T gives kClassName ("CSDLMixerMusicData") and kKind ("music"), which name it in the log lines. The
// objects belong to whoever deletes them: the players' clean-ups and destructors.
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

    static T* Find(const std::string& file)
    {
        if (Instances::IsListNull())
            return nullptr;
        for (T* data : Instances::GetList())
            if (data->GetFileName() == file)
                return data;
        return nullptr;
    }

    static T* FindOrLoad(const std::string& file)
    {
        T* data = Find(file);
        return data ? data : new T(file);
    }

    static void Preload(const std::string& file)
    {
        T* data = FindOrLoad(file);
        if (data->GetHandle())
            data->SetKept(true);
        else
            delete data;
    }

    static void Unload(const std::string& file) { delete Find(file); }

    // Deletes every live object, kept or not.
    static void DeleteAll()
    {
        while (!Instances::IsListNull())
            delete Instances::GetList().front();
    }

    // How many objects are alive.
    static int Count() { return Instances::IsListNull() ? 0 : static_cast<int>(Instances::GetList().size()); }

    Handle* GetHandle() const { return myHandle; }
    const std::string& GetFileName() const { return myFileName; }
    bool IsKept() const { return myKept; }
    void SetKept(bool kept) { myKept = kept; }

protected:
    CSDLMixerSound(T* self, const std::string& file) : Instances(self), myHandle(nullptr), myKept(false)
    {
        GetLogger()->Debug() << "new " << T::kClassName << "( " << file << " ) " << std::endl;
        myHandle = T::Load(file);
        myFileName = file;
        if (!myHandle)
        {
            GetLogger()->Error() << "Could not load " << T::kKind << "-file  " << file << std::endl;
            GetLogger()->Error() << "SDL_Mixer says: " << SDL_GetError() << std::endl;
        }
    }

    ~CSDLMixerSound() override
    {
        GetLogger()->Debug() << "freed " << T::kClassName << std::endl;
        if (myHandle)
            T::Free(myHandle);
    }

private:
    Handle* myHandle;
    std::string myFileName;
    bool myKept;
};

} // namespace tarn
