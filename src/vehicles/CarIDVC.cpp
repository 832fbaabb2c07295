/*
 * Builds the plate-province keypad: setupPanel lays a white panel just below the navigation bar,
 * draws grid lines on it and places one button per entry of keyTitles. Every button's tap goes to
 * clickedName, which reports the title to the weakly held delegate and then pops the keypad.
 */
#include "vehicles/CarIDVC.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using namespace platform;

namespace {

constexpr Color kCarIDBackgroundColor { 0.96, 0.96, 0.96, 1 };
constexpr Color kGridColor { 0.5, 0.5, 0.5, 1 };
// Just below the navigation bar.
constexpr double kPanelTop = 64;
constexpr double kLineWidth = 0.5;

}

const std::array<const char*, CarIDVC::kRows * CarIDVC::kColumns>& CarIDVC::keyTitles()
{
    // Entry i sits at row i / 4 and column i % 4. For example, index 6 lands in row 1, column 2.
    static const std::array<const char*, kRows * kColumns> titles {
        "京", "津", "沪", "渝",
        "苏", "浙", "皖", "豫",
        "赣", "闽", "鲁", "港",
        "吉", "冀", "湘", "青",
        "粤", "台", "甘", "川",
        "黑", "蒙", "新", "渝",
        "澳", "辽", "鄂", "晋",
        "皖", "琼", "陕", "云",
        "贵", "藏", "宁", "桂",
    };
    return titles;
}

void CarIDVC::viewDidLoad()
{
    ViewController::viewDidLoad();
    view()->setBackgroundColor(kCarIDBackgroundColor);
    setupPanel();
}

// A white panel of keys; grey lines separate them.
void CarIDVC::setupPanel()
{
    double width = Screen::mainBounds().width();
    // The keys share the screen width equally. On a 320-wide screen, each key is 80 wide.
    double keyWidth = width / kColumns;
    auto panel = std::make_shared<View>(Rect { 0, kPanelTop, width, kPanelHeight });
    panel->setBackgroundColor(Color::white());
    view()->addSubview(panel);

    // The lines start at 1 because the panel's outer edges need none. That gives 3 vertical lines
    // and 8 horizontal ones.
    for (int column = 1; column < kColumns; ++column) {
        auto line = std::make_shared<View>(Rect { keyWidth * column, 0, kLineWidth, kPanelHeight });
        line->setBackgroundColor(kGridColor);
        panel->addSubview(line);
    }
    for (int row = 1; row < kRows; ++row) {
        auto line = std::make_shared<View>(Rect { 0, kKeyHeight * row, width, kLineWidth });
        line->setBackgroundColor(kGridColor);
        panel->addSubview(line);
    }

    for (int index = 0; index < kRows * kColumns; ++index) {
        int row = index / kColumns;
        int column = index % kColumns;
        auto key = std::make_shared<Button>(Rect { column * keyWidth, row * kKeyHeight, keyWidth, kKeyHeight });
        key->setTitle(keyTitles()[static_cast<std::size_t>(index)], ControlState::Normal);
        key->titleLabel()->setFont(Font::system(14));
        key->setTitleColor(Color::black(), ControlState::Normal);
        // All keys share this one action, which tells them apart only by their title.
        key->addTarget(ControlEvent::TouchUpInside, *this, &CarIDVC::clickedName);
        panel->addSubview(key);
    }
}

void CarIDVC::clickedName(Button& key)
{
    // The pop may release the keypad: keep it until the end of the call.
    auto keep = shared_from_this();
    if (auto opener = delegate())
        opener->backCarID(key.titleForState(ControlState::Normal));
    if (auto stack = navigationController())
        stack->popViewController(true);
}
