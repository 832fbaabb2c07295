#pragma once
// SDL2, opened at run time the first time the window starts SDL, so that a
// terminal run never loads it (nor the sound, X11 and Wayland libraries it
// brings). The window's code calls SDL by its usual names; they stand for
// the functions found in the library once it is opened. When it cannot be
// opened, the program ends saying so (Module.h).
//
// A function of SDL the window starts to use is added to the list below.

#include <SDL.h>

#define CARAPP_SDL_FUNCTIONS(F)                                                                                            \
    F(InitSubSystem)                                                                                                       \
    F(QuitSubSystem)                                                                                                       \
    F(GetError)                                                                                                            \
    F(GetCurrentVideoDriver)                                                                                               \
    F(getenv)                                                                                                              \
    F(SetHint)                                                                                                             \
    F(GetTicks)                                                                                                            \
    F(Delay)                                                                                                               \
    F(PollEvent)                                                                                                           \
    F(PushEvent)                                                                                                           \
    F(WaitEventTimeout)                                                                                                    \
    F(StartTextInput)                                                                                                      \
    F(StopTextInput)                                                                                                       \
    F(CreateWindow)                                                                                                        \
    F(DestroyWindow)                                                                                                       \
    F(SetWindowTitle)                                                                                                      \
    F(GetWindowSize)                                                                                                       \
    F(CreateRenderer)                                                                                                      \
    F(DestroyRenderer)                                                                                                     \
    F(SetRenderDrawColor)                                                                                                  \
    F(RenderFillRect)                                                                                                      \
    F(RenderClear)                                                                                                         \
    F(RenderCopy)                                                                                                          \
    F(RenderPresent)                                                                                                       \
    F(CreateTexture)                                                                                                       \
    F(DestroyTexture)                                                                                                      \
    F(UpdateTexture)

namespace platform::sdl {

struct Functions {
#define CARAPP_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
    CARAPP_SDL_FUNCTIONS(CARAPP_SDL_POINTER)
#undef CARAPP_SDL_POINTER
};

// The library's functions, opened on the first call.
const Functions& functions();

}

#define SDL_InitSubSystem platform::sdl::functions().InitSubSystem
#define SDL_QuitSubSystem platform::sdl::functions().QuitSubSystem
#define SDL_GetError platform::sdl::functions().GetError
#define SDL_GetCurrentVideoDriver platform::sdl::functions().GetCurrentVideoDriver
#define SDL_getenv platform::sdl::functions().getenv
#define SDL_SetHint platform::sdl::functions().SetHint
#define SDL_GetTicks platform::sdl::functions().GetTicks
#define SDL_Delay platform::sdl::functions().Delay
#define SDL_PollEvent platform::sdl::functions().PollEvent
#define SDL_PushEvent platform::sdl::functions().PushEvent
#define SDL_WaitEventTimeout platform::sdl::functions().WaitEventTimeout
#define SDL_StartTextInput platform::sdl::functions().StartTextInput
#define SDL_StopTextInput platform::sdl::functions().StopTextInput
#define SDL_CreateWindow platform::sdl::functions().CreateWindow
#define SDL_DestroyWindow platform::sdl::functions().DestroyWindow
#define SDL_SetWindowTitle platform::sdl::functions().SetWindowTitle
#define SDL_GetWindowSize platform::sdl::functions().GetWindowSize
#define SDL_CreateRenderer platform::sdl::functions().CreateRenderer
#define SDL_DestroyRenderer platform::sdl::functions().DestroyRenderer
#define SDL_SetRenderDrawColor platform::sdl::functions().SetRenderDrawColor
#define SDL_RenderFillRect platform::sdl::functions().RenderFillRect
#define SDL_RenderClear platform::sdl::functions().RenderClear
#define SDL_RenderCopy platform::sdl::functions().RenderCopy
#define SDL_RenderPresent platform::sdl::functions().RenderPresent
#define SDL_CreateTexture platform::sdl::functions().CreateTexture
#define SDL_DestroyTexture platform::sdl::functions().DestroyTexture
#define SDL_UpdateTexture platform::sdl::functions().UpdateTexture
