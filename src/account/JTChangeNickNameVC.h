#pragma once
// "修改昵称": one field with the stored nickname and "保 存". A saved
// nickname ("UpdateUserInfo.ashx") becomes part of the stored account and
// the screen closes; the information screen below shows it when it appears.
// No progress message: a refusal or a failure shows "修改失败" and keeps the
// text as typed.

#include "base/JTUserModel.h"
#include "base/PKViewController.h"
#include "platform/foundation/Record.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>

class JTChangeNickNameVC : public PKViewController, public platform::TextFieldDelegate {
public:
    using PKViewController::PKViewController;

    void viewDidLoad() override;

    // "保 存".
    void gotoSaveName();
    bool shouldReturn(platform::TextField& field) override;

    const std::shared_ptr<platform::TextField>& textName() const { return textName_; }
    const std::shared_ptr<platform::Button>& saveButton() const { return saveButton_; }

    std::string typeName() const override { return "JTChangeNickNameVC"; }

    static constexpr const char* kUpdateHandler = "UpdateUserInfo.ashx";
    static constexpr const char* kEmptyText = "请填写昵称";
    static constexpr const char* kFailureText = "修改失败";

private:
    void setupField();
    void setupSaveButton();
    void saveDidFinish(const platform::RecordList<JTUserModel>& users, int code);

    std::shared_ptr<platform::TextField> textName_;
    std::shared_ptr<platform::Button> saveButton_;
};
