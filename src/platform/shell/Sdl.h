#pragma once
// SDL2, as the desktop window reaches it. The program does not link SDL: it
// is opened the first time the window starts SDL, so that a terminal run
// never loads it (nor the sound, X11 and Wayland libraries it brings). When
// it cannot be opened, the program ends saying so (Module.h).
//
// The window calls SDL through the table: desktop::sdl().PollEvent(&event)
// for SDL_PollEvent(&event), never by SDL's own names (which the program does
// not link). A function of SDL the window starts to use is added to the one
// list below, which makes both the table and its filling; a call through the
// table of one that is not in it does not compile.

#include <SDL.h>

#define CARAPP_SDL_FUNCTIONS(F)                                                                                        \
    F(InitSubSystem)                                                                                                  \
    F(QuitSubSystem)                                                                                                  \
    F(GetError)                                                                                                       \
    F(GetCurrentVideoDriver)                                                                                          \
    F(getenv)                                                                                                         \
    F(GetTicks)                                                                                                       \
    F(PollEvent)                                                                                                      \
    F(PushEvent)                                                                                                      \
    F(StartTextInput)                                                                                                 \
    F(CreateWindow)                                                                                                   \
    F(DestroyWindow)                                                                                                  \
    F(CreateRenderer)                                                                                                 \
    F(DestroyRenderer)                                                                                                \
    F(RenderClear)                                                                                                    \
    F(RenderCopy)                                                                                                     \
    F(RenderPresent)                                                                                                  \
    F(CreateTexture)                                                                                                  \
    F(DestroyTexture)                                                                                                 \
    F(UpdateTexture)

namespace platform::desktop {

// SDL_<name> as the member <name>.
struct SdlFunctions {
#define CARAPP_SDL_POINTER(name) decltype(&::SDL_##name) name;
    CARAPP_SDL_FUNCTIONS(CARAPP_SDL_POINTER)
#undef CARAPP_SDL_POINTER
};

// The library's functions, the library opened on the first call (a library
// that cannot be opened ends the program, see Module.h).
const SdlFunctions& sdl();

}
