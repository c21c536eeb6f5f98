// The task libraries of this module for the taskload command: "sdl" (the window, event and gfx tasks)
// and "sdl_mixer" (the audio task).
#include "tarn/tasks/ctasklibraryregistrar.h"
#include "tarn/tasks/task_sdl/ctaskaudioSDLmixer.h"
#include "tarn/tasks/task_sdl/ctaskeventSDL.h"
#include "tarn/tasks/task_sdl/ctaskgfxSDL.h"
#include "tarn/tasks/task_sdl/ctaskwindowSDL.h"

#include <memory>

namespace tarn
{

namespace
{

// Registers T with a throw-away object of it, built just before and destroyed right after.
template <class T> void RegisterThrowAway(CTaskFactory* factory, const std::string& type, T* prototype)
{
    std::unique_ptr<T> doomed(prototype);
    factory->Register<T>(type, doomed.get());
}

// In this order: "window", "event", "gfx".
void LoadSDLTasks(CTaskFactory* factory)
{
    RegisterThrowAway(factory, "window", new CTaskWindowSDL(1000, "window"));
    RegisterThrowAway(factory, "event", new CTaskEventSDL);
    RegisterThrowAway(factory, "gfx", new CTaskGfxSDL);
}

void LoadSDLMixerTasks(CTaskFactory* factory)
{
    factory->Register<CTaskAudioSDLMixer>("audio", nullptr);
}

CTaskLibraryRegistrar s_sdlLibrary("sdl", &LoadSDLTasks);
CTaskLibraryRegistrar s_sdlMixerLibrary("sdl_mixer", &LoadSDLMixerTasks);

} // namespace

} // namespace tarn
