/*
 * Builds a wallet row's views once in the constructor, and setWallet fills them from a record.
 * prepareForReuse empties them, so a reused row never shows the previous record. Positions come
 * from the main screen's width, not from the cell's own frame. textsOf hands out the same three
 * texts that setWallet puts in the labels.
 */
#include "payment/JTWalletCell.h"

#include "platform/ui/Screen.h"

using namespace platform;

JTWalletCell::JTWalletCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    double width = Screen::mainBounds().width();
    auto content = contentView();

    // The title is kept clear of the amount on the right, which starts 100 points from the screen
    // edge.
    auto title = std::make_shared<Label>(Rect { 20, 15, width - 102, 20 });
    title->setFont(Font::system(12));
    title->setTextColor(Color::rgb(50, 50, 50));
    content->addSubview(title);
    titleName_ = title;

    auto clock = std::make_shared<ImageView>(Rect { 20, 39, 12, 12 });
    clock->setContentMode(ContentMode::AspectFit);
    clock->setImage(Image::named("time_00"));
    content->addSubview(clock);
    titleClock_ = clock;

    auto time = std::make_shared<Label>(Rect { 37, 35, width - 59, 20 });
    time->setFont(Font::system(10));
    time->setTextColor(Color::rgb(116, 116, 116));
    content->addSubview(time);
    titleTime_ = time;

    // On a 375-point screen the amount spans x 275 to 355, ending 20 points from the right edge.
    money_ = std::make_shared<Label>(Rect { width - 100, 25, 80, 20 });
    money_->setFont(Font::system(12));
    money_->setTextColor(Color::rgb(237, 142, 46));
    money_->setTextAlignment(TextAlignment::Right);
    content->addSubview(money_);

    auto line = std::make_shared<View>(Rect { 0, 69, width, 1 });
    line->setBackgroundColor(Color::rgb(230, 230, 230));
    content->addSubview(line);
}

std::shared_ptr<JTWalletCell> JTWalletCell::cellWithTableView(TableView& tableView)
{
    // A cell dequeued under this identifier that is not a JTWalletCell is discarded, and a new row
    // is made.
    auto cell = std::dynamic_pointer_cast<JTWalletCell>(tableView.dequeueReusableCell(kReuseIdentifier));
    return cell ? cell : std::make_shared<JTWalletCell>();
}

void JTWalletCell::setWallet(std::shared_ptr<JTWalletModel> wallet)
{
    wallet_ = std::move(wallet);
    // The title and time labels are only watched weakly; one that no longer exists is skipped.
    if (auto title = titleName())
        title->setText(wallet_ ? wallet_->WalletTitle.str() : std::string());
    if (auto time = titleTime())
        time->setText(wallet_ ? wallet_->WalletAddtime.str() : std::string());
    // money_ is owned by the row, so it is set without a check; a null wallet clears all three
    // texts.
    money_->setText(wallet_ ? moneyText(wallet_->WalletMoney) : std::string());
}

void JTWalletCell::textsOf(const JTWalletModel* wallet, const std::function<void(std::string_view)>& text)
{
    if (!wallet)
        return;
    text(wallet->WalletTitle.str());
    text(wallet->WalletAddtime.str());
    text(moneyText(wallet->WalletMoney));
}

void JTWalletCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    // Runs after the base reset, so the row comes back empty.
    setWallet(nullptr);
}

std::string JTWalletCell::moneyText(const Text& money)
{
    return money.str() + "元";
}
