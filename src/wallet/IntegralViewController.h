// "我的积分": the institution's points total counting up over an orange banner, a button to the
// points rules page, and the paged list of point changes ("积分明细").
#pragma once

#include "framework/CXCountDownLabel.h"
#include "framework/ErrorCell.h"
#include "framework/NoDataCell.h"
#include "framework/ZQListDataViewController.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

#include <QPointer>

// The controller supplies its table's heights, section header and rows itself and leaves the
// paging to the base class. Its view getters can return null: the views are made in viewDidLoad,
// and the guarded pointers clear themselves when a view is destroyed.
class IntegralViewController final : public ZQListDataViewController {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("IntegralViewController");
    static inline const QString kTitle = QStringLiteral("我的积分");
    // The same text as kTitle, but this one is returned as the name of the list settings. Keeping
    // them apart means that a new wording of the title does not change which settings are asked
    // for.
    static inline const QString kSettingsName = QStringLiteral("我的积分");
    static inline const QString kRuleTitle = QStringLiteral("积分规则");
    static inline const QString kSectionTitle = QStringLiteral("积分明细");
    static inline const QString kRuleImage = QStringLiteral("ic_integral_rule");
    static inline const QString kBannerImage = QStringLiteral("bg_integral");
    // Key of the total in the list's additional data; when it is missing, the label counts to 0.
    static inline const QString kTotalKey = QStringLiteral("orgIntegral");
    static inline const QString kRuleUrlKey = QStringLiteral("integralURL");
    static constexpr double kSectionHeight = 45;
    // Has to stay equal to IntegralCell::kHeight, because the cell places its time line and points
    // by its own constant and not by the height the table gives it.
    static constexpr double kRowHeight = 55;
    // Screens up to and including this height get a total label that is 20 wider.
    static constexpr double kShortScreen = 480;

    explicit IntegralViewController(QObject *parent = nullptr);
    // The list and row classes chosen by name from the list settings.
    static void registerClasses();

    QString listDataClassName() const override;
    QString viewSettingsPlistName() const override { return kSettingsName; }
    void finishLoading() override;
    ui::TableViewCell::SelectionStyle cellSelectionStyle(const ui::IndexPath &) override;

    // The total's text: the number large, the unit "分" small.
    static ui::AttributedString getAttributedStringWithIntegral(const QString &integral);
    void ruleButtonAction();

    ui::View *topView() const { return _topView; }
    double topViewHeight() const { return _topViewHeight; }
    ui::ImageView *integralBGImageView() const { return _integralBGImageView; }
    double integralBGImageViewWidth() const { return _integralBGImageViewWidth; }
    double integralBGImageViewHeight() const { return _integralBGImageViewHeight; }
    ui::Button *ruleButton() const { return _ruleButton; }
    CXCountDownLabel *integralLabel() const { return _integralLabel; }
    const QString &integralRuleUrl() const { return _integralRuleUrl; }

    double heightForHeaderInSection(ui::TableView *, int) override { return kSectionHeight; }
    double heightForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;
    ui::View *viewForHeaderInSection(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    // Needs the banner picture to exist, since it reads the image's proportions. It also creates
    // the total label, so it is meant for one call per loaded view: a second call would add
    // another label beside the first.
    void sizeBanner();

    // These pointers do not own the views; the parent given at creation does.
    QPointer<ui::View> _topView;
    // This and the picture's two measures are written in sizeBanner and only read by the layout,
    // so they do not follow later changes of the view's size.
    double _topViewHeight = 0;
    QPointer<ui::ImageView> _integralBGImageView;
    double _integralBGImageViewWidth = 0;
    double _integralBGImageViewHeight = 0;
    QPointer<ui::Button> _ruleButton;
    QPointer<CXCountDownLabel> _integralLabel;
    QString _integralRuleUrl;
};
