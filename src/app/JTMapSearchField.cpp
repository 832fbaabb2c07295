/*
 * Builds the map screens' keyword field and puts it in the screen's navigation bar as the title
 * view. It wires the magnifier button and the text-change notification to the caller's actions.
 */
#include "app/JTMapSearchField.h"

#include "platform/foundation/Image.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Button.h"

using namespace platform;

namespace {

constexpr Color kGrey { 0.5, 0.5, 0.5, 1 };

}

std::shared_ptr<TextField> JTMapSearchField::install(ViewController& screen, std::weak_ptr<TextFieldDelegate> delegate,
    std::function<void()> onSearch, std::function<void()> onChange)
{
    auto field = std::make_shared<TextField>(Rect { 0, 0, 170, 30 });
    field->setAttributedPlaceholder(AttributedString(kPlaceholder, Font::system(15), kGrey));
    field->setReturnKeyType(ReturnKeyType::Search);
    field->setCornerRadius(5);
    field->setBorderWidth(1);
    field->setBorderColor(kGrey);
    field->setClipsToBounds(true);

    auto searchButton = std::make_shared<Button>(Rect { 0, 0, 20, 20 });
    searchButton->setImage(Image::named("home_search"));
    searchButton->setContentMode(ContentMode::AspectFit);
    // The button stores onSearch, so that action lives as long as the field does.
    searchButton->addTarget(ControlEvent::TouchUpInside, std::move(onSearch));
    field->setLeftView(searchButton);
    field->setLeftViewMode(TextFieldViewMode::Always);
    field->setDelegate(std::move(delegate));
    screen.navigationItem().setTitleView(field);

    // Passing field.get() as the sender limits the observer to this field, so edits in other text
    // fields do not run onChange.
    NotificationCenter::defaultCenter().addObserver(screen.weak_from_this(), TextField::kTextDidChangeNotification, field.get(),
        [onChange = std::move(onChange)](const Notification&) { onChange(); });
    // The field is returned so the screen can read its text and resign it.
    return field;
}
