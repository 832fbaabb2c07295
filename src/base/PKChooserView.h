#pragma once
// The app's drop-down menu: a short white list of text rows over a faintly
// dimmed layer that covers the host view. A tap on a row closes the menu and
// tells the opener the row's index; a tap on the dimmed layer closes it
// without a choice. Each menu is made for one showing: the opener closes the
// one it showed before, makes a new one with its frame and texts, sets
// itself as the delegate and shows it in its own view.
//
// View tree while open: host view, the dimmed layer (containerButton), the
// menu (this view, at the frame given in the host view's coordinates), its
// table. The fades in and out take 0.5 s each; the layer leaves the tree when
// the fade-out ends, and the opener is told of a choice while it still runs.
//
// Ownership: until it is shown the menu owns its dimmed layer; once shown,
// the host view owns the layer and the layer owns the menu, so the menu only
// watches the layer (a strong reference each way would never be freed).

#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class TableView;
class TableViewCell;
}

class PKChooserView;

class PKChooserViewDelegate {
public:
    virtual ~PKChooserViewDelegate() = default;
    // A row was tapped; `index` counts from 0. The menu is already closing.
    virtual void chooserList(PKChooserView& chooser, int index) = 0;
};

enum class PKInterfaceOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

class PKChooserView : public platform::View {
public:
    static constexpr double kRowHeight = 38;
    static constexpr double kFadeDuration = 0.5;
    static constexpr int kTableTag = 1012;
    static constexpr int kSideViewTag = 1011;

    // `frame` is the list's place in the host view; `menuImages` names one
    // picture per row, or is empty for rows of text only.
    PKChooserView(platform::Rect frame, std::vector<std::string> menuItems, std::vector<std::string> menuImages = {});
    ~PKChooserView() override;

    const std::vector<std::string>& menuItems() const { return menuItems_; }
    const std::vector<std::string>& menuImages() const { return menuImages_; }
    // The dimmed layer; null once a fade-out has taken it out of the tree.
    std::shared_ptr<platform::Button> containerButton() const;
    std::shared_ptr<platform::TableView> tableView() const { return tableView_; }

    std::shared_ptr<PKChooserViewDelegate> chooserListDelegate() const { return delegate_.lock(); }
    void setChooserListDelegate(std::weak_ptr<PKChooserViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Lays the dimmed layer over `view`'s bounds and fades it in.
    void showInView(const std::shared_ptr<platform::View>& view);
    // Closes the menu; also what a tap on the dimmed layer does.
    void dismissChooserList();
    // Fades the dimmed layer out and takes it out of the tree at the end.
    void hide();

    // Adds the picture "DefaultLine" as a 1-point line at the foot of a row.
    void addSeparatorImageToCell(platform::TableViewCell& cell);
    // Shifts the list (and a side view tagged kSideViewTag, if any) 50
    // points towards the side the device was turned to.
    void layoutUIForInterfaceOrientation(PKInterfaceOrientation orientation);

    std::string typeName() const override { return "PKChooserView"; }

private:
    class Source;
    friend class Source;

    void setupContainerButton();
    void setupTableView();
    std::shared_ptr<platform::TableViewCell> cellForRow(int row);
    void didSelectRow(int row);

    std::vector<std::string> menuItems_;
    std::vector<std::string> menuImages_;
    std::shared_ptr<Source> source_;
    std::weak_ptr<PKChooserViewDelegate> delegate_;
    std::shared_ptr<platform::TableView> tableView_;
    // Strong only until the layer is shown (see the ownership note above).
    std::shared_ptr<platform::Button> unshownContainer_;
    std::weak_ptr<platform::Button> container_;
    // Counts showings, so a fade-out that ends after the menu was shown
    // again leaves the new showing alone.
    int showings_ = 0;
};
