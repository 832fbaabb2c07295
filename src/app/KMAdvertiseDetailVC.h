#pragma once
// One notice, "公告详情": its title in a strip, then its time, an empty line
// and its text in a read-only text area that scrolls long texts. The opener
// hands the notice over before the push; nothing is requested.

#include "app/JTAdvertiseModel.h"
#include "base/PKViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

#include <memory>
#include <string>

class KMAdvertiseDetailVC : public PKViewController {
public:
    using PKViewController::PKViewController;

    void viewDidLoad() override;

    const std::shared_ptr<JTAdvertiseModel>& advertise() const { return advertise_; }
    void setAdvertise(std::shared_ptr<JTAdvertiseModel> advertise) { advertise_ = std::move(advertise); }

    // Made when the view loads.
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<platform::TextView> contentTextView() const { return contentTextView_; }

    std::string typeName() const override { return "KMAdvertiseDetailVC"; }

private:
    void setupTitleLabel();
    void setupContentTextView();

    std::shared_ptr<JTAdvertiseModel> advertise_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::TextView> contentTextView_;
};
