#pragma once
// The screens of a higher subsystem that a lower one opens. The subsystems
// link only downward (vehicles and payment, then account, then services), yet
// a car's screens open its violations and the order list opens an appeal and
// a ticket list, all of which live in services. The app fills these in at
// launch (AppDelegate::linkScreens()). Following a link it has not filled is
// a broken invariant, so follow() asserts instead of letting the tap do
// nothing.

#include "base/JTAppealListModel.h"
#include "base/JTMyCarListModel.h"
#include "base/JTTrafficTicketModel.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/Record.h"
#include "platform/ui/ViewController.h"

#include <cassert>
#include <functional>
#include <memory>
#include <utility>

struct PKScreenLinks {
    using Screen = std::shared_ptr<platform::ViewController>;

    // The violations of a car, titled with its plate; the screen reads the
    // car record it is given (changes after the push included).
    inline static std::function<Screen(const std::shared_ptr<JTMyCarListModel>& car)> carViolations;
    // The details of an appeal, with the given back arrow.
    inline static std::function<Screen(const std::shared_ptr<platform::Image>& back,
        const std::shared_ptr<JTAppealListModel>& appeal)> appealDetails;
    // The list of an order's tickets.
    inline static std::function<Screen(const platform::RecordList<JTTrafficTicketModel>& tickets)> trafficTickets;

    // The screen behind `link`, e.g. follow(carViolations, car).
    template<typename Link, typename... Arguments>
    static Screen follow(const Link& link, Arguments&&... arguments)
    {
        assert(link && "AppDelegate::linkScreens() fills every link before a screen follows one");
        return link ? link(std::forward<Arguments>(arguments)...) : nullptr;
    }
};
