#pragma once
// What screens may ask of the application itself. The application delegate
// implements it; screens reach it through the shared application, so no
// subsystem depends on the start-up code.

class PKAppRoot {
public:
    virtual ~PKAppRoot() = default;

    // A new home screen on a new stack at the window's root; the old stack
    // and every screen on it go away.
    virtual void loginOut() = 0;

    // loginOut() of the running application, if it has a root (tests may run
    // screens under another delegate).
    static void loginOutOfApp();
};
