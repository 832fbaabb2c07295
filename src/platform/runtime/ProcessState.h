#pragma once
// The state a process keeps outside every object the app owns: the main
// loop and the clock, the notification centre, the windows, the HUD and the
// keyboard, the payment apps' stand-ins, the caches. An app starts with all
// of it fresh; the tests run all the cases of a program in one process, so
// between two cases all of it is made fresh again by one call,
// ProcessState::resetAll().
//
// Each piece registers its own reset where it is made, so a new piece is
// reset without anyone keeping a list of them:
//
//     State& state()
//     {
//         static Global<State> state("push service"); // made afresh by a reset
//         return *state;
//     }
//
// or, for state that others hold by reference and that a function of its
// own resets:
//
//     RunLoop& RunLoop::main()
//     {
//         static RunLoop loop;
//         static const bool registered = ProcessState::add("main loop", [] { loop.reset(); });
//         ...
//
// Resets run the last made first: a piece is reset before what it was built
// on (the HTTP client finishes its transfers before the main loop drops what
// they posted; the windows close before the notification centre forgets its
// observers). What a test sets up for itself (the data folder, the server's
// address) is set again by each test, not reset here.

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class ProcessState {
public:
    using Reset = std::function<void()>;

    // Registers the reset of one piece of state, under a name that says
    // which. True, for a static's initializer; thread-safe.
    static bool add(std::string name, Reset reset);
    // Makes every registered piece fresh, the last made first. A piece made
    // by one of the resets registers as usual and is fresh already.
    static void resetAll();
    // The names registered, in the order they were made.
    static std::vector<std::string> names();

private:
    template <class T>
    friend class Global;
    static std::size_t addOwned(std::string name, Reset reset);
    static void remove(std::size_t id);
};

// A T kept for the whole process: made on construction (a function's
// static), made afresh by every ProcessState::resetAll().
template <class T>
class Global {
public:
    explicit Global(std::string name)
        : Global(std::move(name), [] { return T(); })
    {
    }
    Global(std::string name, std::function<T()> make)
        : make_(std::move(make))
        , value_(make_())
        , id_(ProcessState::addOwned(std::move(name), [this] { value_ = make_(); }))
    {
    }
    ~Global() { ProcessState::remove(id_); }
    Global(const Global&) = delete;
    Global& operator=(const Global&) = delete;

    T& operator*() { return value_; }
    T* operator->() { return &value_; }

private:
    std::function<T()> make_;
    T value_;
    std::size_t id_;
};

}
