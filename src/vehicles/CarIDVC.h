#pragma once
// The plate-province keypad, "选择车牌号": 36 keys in 9 rows of 4, each
// titled with the one-character abbreviation it sends. A tap hands that
// character to the delegate and closes the keypad; going back sends nothing.
// "渝" and "皖" stand on two keys each, and both keys send the same text.

#include "vehicles/CarIDVCDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

#include <array>
#include <memory>
#include <string>

class CarIDVC : public platform::ViewController {
public:
    static constexpr int kRows = 9;
    static constexpr int kColumns = 4;
    static constexpr double kKeyHeight = 40;
    static constexpr double kPanelHeight = kRows * kKeyHeight;
    // The key titles, read row by row from left to right.
    static const std::array<const char*, kRows * kColumns>& keyTitles();

    CarIDVC() = default;

    void viewDidLoad() override;

    // The opener, which stays below the keypad on the stack.
    std::shared_ptr<CarIDVCDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CarIDVCDelegate> delegate) { delegate_ = std::move(delegate); }

    // A key's action: its title to the delegate, then the keypad pops.
    void clickedName(platform::Button& key);

    std::string typeName() const override { return "CarIDVC"; }

private:
    void setupPanel();

    std::weak_ptr<CarIDVCDelegate> delegate_;
};
