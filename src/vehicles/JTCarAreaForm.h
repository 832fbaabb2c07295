#pragma once
// The car panel shared by the car information and the car check before a
// violation query: four rows (query area, plate, engine number, frame
// number) on a white panel, the "违章查询" button under it, the number rules
// of a chosen query area, the check before a query, the violation list it
// opens and the lift of the view while the keyboard shows. The two screens differ only in how a rule
// treats a number (Variant), so the rules live here once, as data.
//
// Each value field is found by its tag (100 area, 101 plate, 102 engine,
// 103 frame). A field "takes input" when it takes touches; the rules open a
// field, and on the car check also close one again.

#include "base/JTCarHouseModel.h"
#include "base/JTMyCarListModel.h"
#include "platform/foundation/Record.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class JTCarAreaForm {
public:
    enum class Variant {
        // The car information: "0" and cuts leave editability alone, "100"
        // always asks for the whole engine number again.
        CarInfo,
        // The car check: "0" and cuts close the field, "100" keeps a stored
        // engine number, an empty rule asks for the whole number.
        CarCheck,
    };
    enum class Number { Frame, Engine };

    // What a rule does to one number field.
    struct FieldChange {
        enum class Content { Keep, Clear, Show };
        enum class Access { Keep, Open, ReadOnly };
        Content content = Content::Keep;
        std::string text;                      // for Show
        std::optional<std::string> placeholder; // set when the rule sets one
        Access access = Access::Keep;
        bool operator==(const FieldChange&) const = default;
    };

    // The query area that the screen's last choice gives the next query:
    // the province and its code travel together.
    struct QueryArea {
        platform::Text province;
        platform::Text carorg;
        bool operator==(const QueryArea&) const = default;
    };

    static constexpr int kAreaTag = 100;
    static constexpr int kPlateTag = 101;
    static constexpr int kEngineTag = 102;
    static constexpr int kFrameTag = 103;
    static constexpr double kPanelY = 84;
    static constexpr double kRowHeight = 50;
    static constexpr double kKeyboardLift = 120;

    static constexpr const char* kNoEngineNo = "无需发动机号";
    static constexpr const char* kNoFrameNo = "无需车架号";
    static constexpr const char* kWholeEngineNo = "请输入完整的发动机号";
    static constexpr const char* kWholeFrameNo = "请输入完整的车架号";

    // The rule `rule` ("100", "0", a count, or empty) of a chosen area
    // applied to the stored number `stored`. A rule that needs a number
    // fills the field from `stored` whatever the field showed before.
    static FieldChange ruleChange(Variant variant, Number number, const platform::Text& rule, const std::string& stored);
    // The integer value of a rule text; empty and non-numeric texts are 0.
    static int ruleValue(const platform::Text& rule);

    explicit JTCarAreaForm(Variant variant);

    // Builds the panel and the query button in `root`, each field with
    // `delegate`. `onChooseArea` and `onQuery` are the taps of the area row
    // and "违章查询"; they are stored on views, so they must not hold the
    // screen strongly.
    void build(const std::shared_ptr<platform::View>& root, std::weak_ptr<platform::TextFieldDelegate> delegate,
        std::function<void()> onChooseArea, std::function<void()> onQuery);

    // All four texts from the car, the number placeholders for empty
    // numbers; editability stays.
    void showCar(const JTMyCarListModel& car);
    // The stored numbers again, as when the car's own area is chosen.
    void showStoredNumbers(const JTMyCarListModel& car);
    // The car as the screen first showed it: its texts, no rule's
    // placeholders, and number fields that take no input.
    void resetToCar(const JTMyCarListModel& car);
    // The frame rule, then the engine rule of `area`, on the car's stored
    // numbers.
    void applyRules(const JTCarHouseModel& area, const JTMyCarListModel& car);
    // Whether `area` is the one the car is queried under: the row of its
    // code (of its province, for a car without a code).
    static bool isCarsOwnArea(const JTCarHouseModel& area, const JTMyCarListModel& car);
    // The car's own area chosen again: its stored numbers, each where it
    // meets the area's rule; a number the rule needs and the car lacks (or
    // one longer than the rule takes) gets the rule's treatment.
    void applyOwnRules(const JTCarHouseModel& area, const JTMyCarListModel& car);
    // A chosen area: the car's own (applyOwnRules) or another
    // (applyRules). Returns the query area it gives: the car's own province
    // and code again, or the area's.
    QueryArea takeArea(const JTCarHouseModel& area, const JTMyCarListModel& car);
    // A located province with its code: the area row shows the province, and
    // the rules of its row among `areas` (if any) are taken as for a chosen
    // row. The query area stays the located one.
    void takeLocatedArea(const platform::RecordList<JTCarHouseModel>& areas, const std::string& province, const std::string& carorg,
        const JTMyCarListModel& car);
    void applyChange(platform::TextField& field, const FieldChange& change);

    // The message that stops a query, or nothing when it may go ahead.
    std::optional<std::string> queryRefusal() const;
    // What the violation list queries: a copy of the stored car with the
    // two number fields' texts and the chosen query area. The stored car
    // keeps its whole numbers for a later edit.
    std::shared_ptr<JTMyCarListModel> queryCar(const JTMyCarListModel& car, const std::optional<QueryArea>& area) const;
    // "违章查询" on `screen`: the refusal's message, or the violation list for
    // queryCar(car, area), pushed over `screen` with the app's back item.
    void openViolations(platform::ViewController& screen, const JTMyCarListModel& car, const std::optional<QueryArea>& area) const;

    // Keyboard: observed while the screen shows; the view goes up once by
    // kKeyboardLift and back to the top of the screen on hide.
    void observeKeyboard(const std::shared_ptr<void>& owner, const std::shared_ptr<platform::View>& view);
    void stopObservingKeyboard(const void* owner);
    bool keyboardShow() const { return keyboardShow_; }

    std::shared_ptr<platform::TextField> field(int tag) const;
    const std::shared_ptr<platform::View>& carInfoView() const { return carInfoView_; }
    const std::shared_ptr<platform::Button>& carCategory() const { return carCategory_; }
    const std::shared_ptr<platform::Button>& dealBtn() const { return dealBtn_; }

private:
    void addRow(int row, const std::string& title, std::weak_ptr<platform::TextFieldDelegate> delegate);
    void keyboardWillShow(double duration);
    void keyboardWillHide(double duration);

    Variant variant_;
    std::weak_ptr<platform::View> liftedView_;
    bool keyboardShow_ = false;
    std::shared_ptr<platform::View> carInfoView_;
    std::shared_ptr<platform::Button> carCategory_;
    std::shared_ptr<platform::Button> dealBtn_;
};
