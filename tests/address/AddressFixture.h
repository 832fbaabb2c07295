#pragma once
// Ground shared by the address tests: a signed-in user, a few addresses as
// the server sends them, and the address list pushed over a plain screen as
// the profile menu and the service forms push it.

#include "support/app/AppTester.h"

#include "platform/ui/Application.h"

#include "account/KMMeAddressVC.h"
#include "base/KLAccountTool.h"
#include "base/PKViewController.h"
#include "platform/foundation/Record.h"
#include "platform/ui/NavigationController.h"

#include <memory>
#include <string>

inline platform::Json addressJson(const std::string& id, const std::string& name, const std::string& tel, const std::string& province,
    const std::string& city, const std::string& district, const std::string& street, const char* isDefault)
{
    platform::Json address {
        { "AddressID", id }, { "AddressUserID", "42" }, { "AddressUserName", name }, { "AddressTel", tel },
        { "AddressLocation1", province }, { "AddressLocation2", city }, { "AddressLocation3", district },
        { "AddressLocationDetail", street },
    };
    if (isDefault)
        address["AddressIfDefault"] = isDefault;
    return address;
}

inline platform::Json homeAddress() { return addressJson("7", "张三", "13911112222", "上海", "上海市", "徐汇区", "漕溪北路88号", "1"); }
inline platform::Json officeAddress() { return addressJson("8", "李四", "13733334444", "江苏", "苏州市", "姑苏区", "人民路5号", "0"); }
inline platform::Json twoAddresses() { return platform::Json::array({ homeAddress(), officeAddress() }); }

class AddressTester : public AppTester {
protected:
    void SetUp() override
    {
        AppTester::SetUp();
        server.reply("GetAddressList.ashx", FakeServer::Reply::envelope(1, twoAddresses()));
    }

    void prepareApp() override { signIn("小明"); }

    void signIn(const char* nickname)
    {
        platform::Json user { { "UserID", "42" }, { "UserName", "13800000000" } };
        if (nickname)
            user["UserNickName"] = nickname;
        KLAccountTool::SaveAccount(platform::recordFromJson<JTUserModel>(user));
    }

    // The list as the profile menu opens it, over a plain screen.
    std::shared_ptr<KMMeAddressVC> openList(std::shared_ptr<KMMeAddressVC> list = nullptr)
    {
        if (!list)
            list = std::make_shared<KMMeAddressVC>(platform::TableViewStyle::Grouped);
        opener = std::make_shared<PKViewController>();
        navigation = show(opener);
        navigation->pushViewController(list, true);
        settle();
        return list;
    }

    std::shared_ptr<PKViewController> opener;
    std::shared_ptr<platform::NavigationController> navigation;
};
