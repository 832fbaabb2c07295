#pragma once
// A row of the wallet: the record's title, a clock with its time, and the
// amount in yuan on the right.

#include "payment/JTWalletModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class JTWalletCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "cell";

    explicit JTWalletCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Subtitle,
        std::string reuseIdentifier = kReuseIdentifier);

    // A row of `tableView` to reuse, else a new one.
    static std::shared_ptr<JTWalletCell> cellWithTableView(platform::TableView& tableView);

    const std::shared_ptr<JTWalletModel>& wallet() const { return wallet_; }
    void setWallet(std::shared_ptr<JTWalletModel> wallet);

    std::shared_ptr<platform::Label> titleName() const { return titleName_.lock(); }
    std::shared_ptr<platform::ImageView> titleClock() const { return titleClock_.lock(); }
    std::shared_ptr<platform::Label> titleTime() const { return titleTime_.lock(); }
    const std::shared_ptr<platform::Label>& money() const { return money_; }

    void prepareForReuse() override;
    std::string typeName() const override { return "JTWalletCell"; }

    // "12.50元": the amount as received.
    static std::string moneyText(const platform::Text& money);
    // The texts a row of `wallet` shows (none without a record), each handed
    // to `text`: what setWallet puts in the labels.
    static void textsOf(const JTWalletModel* wallet, const std::function<void(std::string_view)>& text);

private:
    std::shared_ptr<JTWalletModel> wallet_;
    // The content view owns the labels and the icon; the row only watches
    // those it need not keep.
    std::weak_ptr<platform::Label> titleName_;
    std::weak_ptr<platform::ImageView> titleClock_;
    std::weak_ptr<platform::Label> titleTime_;
    std::shared_ptr<platform::Label> money_;
};
