#pragma once
// The driver's own parts, shared by its files (finding, reaching, acting):
// how a query matches an element, and the walks up the view tree that
// several actions make. Not for
// use outside the driver.

#include "platform/shell/Driver.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class ScrollView;

namespace driving {

std::string quoted(const std::string& text);
// Texts match when they read the same: blanks around them, and blanks that
// only spread a title out ("登    录"), do not count.
bool sameText(const std::string& a, const std::string& b);

// The matches of a query, in the order finders count them. Unless every
// one is asked for, only a few are kept (what an error lists, and the one a
// "#N" asks for), so that counting over a whole list keeps no copy of it.
struct Matches {
    static constexpr std::size_t kListed = 20;
    static constexpr std::size_t kEvery = static_cast<std::size_t>(-1);

    explicit Matches(int wanted = 0, std::size_t listing = kListed)
        : wanted(wanted)
        , listing(listing)
    {
    }
    // Takes the matches found in one element.
    void add(std::vector<ScreenElement> found);
    // Whether counting further changes nothing (the "#N" is found).
    bool enough() const { return wanted > 0 && count >= static_cast<std::size_t>(wanted); }

    // The N-th asked for (0: the only one).
    int wanted;
    // How many are listed (kListed, or kEvery for all of them).
    std::size_t listing;
    std::size_t count = 0;
    // The first `listing`, for messages, and the one asked for.
    std::vector<ScreenElement> listed;
    std::optional<ScreenElement> chosen;
    // Which of the matches in its offscreen row the chosen one is.
    int chosenRankInRow = 0;

private:
    int runInRow_ = 0;
    std::optional<ScreenElement> last_;
};

// What a query matches on the screen as read (or, with `whole`, over the
// whole content of its lists and forms, read as it goes). While an alert
// or a sheet is up, its buttons answer first; a picture's caption answers
// a text query only when no text does.
Matches matchesIn(const ScreenSnapshot& snapshot, const Query& query, Driver::Purpose purpose, bool whole = false);
// Every match on the screen as read.
std::vector<ScreenElement> allMatchesIn(const ScreenSnapshot& snapshot, const Query& query, Driver::Purpose purpose);

template<typename T>
std::shared_ptr<T> ancestorOfType(std::shared_ptr<View> view)
{
    for (; view; view = view->superview()) {
        if (auto found = std::dynamic_pointer_cast<T>(view))
            return found;
    }
    return nullptr;
}

template<typename Recognizer>
std::shared_ptr<Recognizer> recognizerOn(const View& view)
{
    if (!view.isUserInteractionEnabled())
        return nullptr;
    for (auto& recognizer : view.gestureRecognizers()) {
        if (auto found = std::dynamic_pointer_cast<Recognizer>(recognizer); found && found->isEnabled())
            return found;
    }
    return nullptr;
}

// The scroll views a user can move up and down that hold `view`, innermost
// first.
std::vector<std::shared_ptr<ScrollView>> scrollViewsHolding(const std::shared_ptr<View>& view);
// Moves the scroll views that hold `view` so that it shows whole in the
// middle of what shows of each (see Driver::scrollTo). Returns whether any
// moved.
bool scrollIntoView(const std::shared_ptr<View>& view, const ScreenSnapshot& snapshot);
// Whether the middle of the element, where a finger would land on it
// whole, shows in every scroll view that holds it.
bool middleShows(const ScreenElement& element, const ScreenSnapshot& snapshot);

std::string describeOverlay(const Overlay& overlay);

}

}
