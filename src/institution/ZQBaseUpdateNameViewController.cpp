/*
 * Builds a scrolling form around one text field, fills it with the current short name and submits
 * the edited one. It is created and laid out in the same two steps as the introduction screen and
 * uses the same helpers for the reason label, the button and the save. It differs after the save,
 * when a callback brings the locally held copies of the name up to date.
 */
#include "institution/ZQBaseUpdateNameViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/Common.h"
#include "api/NSStringutils.h"
#include "api/NSUserDefaultsnuvo.h"
#include "api/ZQUserAccount.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UITextFieldCategory.h"
#include "institution/ZQBaseUpdateViews.h"
#include "kit/ZQKeyboardScrollView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextField.h"

namespace {

constexpr double kNameFieldHeight = 45;
// Serves as the vertical gap, the notice label's side inset and the field's left text padding.
constexpr double kNameGap = 10;

}  // namespace

ZQBaseUpdateNameViewController::ZQBaseUpdateNameViewController(QObject *parent)
    : BaseViewController(parent)
{ }

ZQBaseUpdateNameViewController::~ZQBaseUpdateNameViewController() = default;

void ZQBaseUpdateNameViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    setupSubView();
    updateData();
}

void ZQBaseUpdateNameViewController::setupSubView()
{
    _scrollView = ZQBaseUpdateViews::makeScrollView(view());
    _reasonLabel = new ui::Label(ui::Rect(), _scrollView);
    _nameTextF = new ui::TextField(ui::Rect(), _scrollView);
    _noticeLabel = new ui::Label(ui::Rect(), _scrollView);
    _doneButton = ZQBaseUpdateViews::makeDoneButton(_scrollView);
    _doneButton->addTarget(
        this, [this](ui::Control *) { doneButtonAction(); }, ui::Control::kTouchUpInside);
}

// Each frame starts from the bottom of the one above, so the order matters. With the reason
// label's bottom at 0, the field spans 10 to 55, the notice label 65 to 80, the button 100 to 144,
// and the content height is 194.
void ZQBaseUpdateNameViewController::updateData()
{
    const double width = ui::Screen::size().width();
    const double scrollWidth = _scrollView->frame().width();
    const sys::Value dic(_dic);
    ZQBaseUpdateViews::layoutReasonLabel(_reasonLabel, dic, width);

    _nameTextF->setFrame(
        ui::Rect(0, _reasonLabel->frame().bottom() + kNameGap, width, kNameFieldHeight));
    _nameTextF->setBackgroundColor(ui::Color::whiteColor());
    _nameTextF->setTextColor(UIColorQMConstant::zq_gray_600());
    _nameTextF->setFont(ui::Font::system(15));
    _nameTextF->setPlaceholder(kPlaceholder);
    UITextFieldCategory::setLeftPadding(_nameTextF, kNameGap);
    const QString shortName = dic["shortName"].toString(QStringLiteral(""));
    // An empty or absent name leaves the field as it is, so the placeholder can show.
    if (!shortName.isEmpty())
        _nameTextF->setText(shortName);

    _noticeLabel->setFrame(ui::Rect(
        kNameGap, _nameTextF->frame().bottom() + kNameGap, scrollWidth - 2 * kNameGap, 15));
    _noticeLabel->setFont(ui::Font::system(13));
    _noticeLabel->setTextColor(UIColorQMConstant::zq_gray_400());

    _doneButton->setFrame(ui::Rect(20, _noticeLabel->frame().bottom() + 20, scrollWidth - 40, 44));
    _scrollView->setContentSize(ui::Size(scrollWidth, _doneButton->frame().bottom() + 50));
}

void ZQBaseUpdateNameViewController::doneButtonAction()
{
    view()->endEditing(true);
    requestUpLoadName();
}

void ZQBaseUpdateNameViewController::requestUpLoadName()
{
    const QString name = _nameTextF->text();
    const sys::DictionaryPtr param = sys::Dictionary::create();
    // Not checked here: the platform's rules (1 to 10 characters, its review) are the server's.
    if (!NSStringutils::isNil(sys::Value(name)))
        param->set(QStringLiteral("shortName"), name);
    if (_dic && _dic->contains(QStringLiteral("id")))
        param->set(QStringLiteral("id"), _dic->value("id"));
    // The callback captures the name by value and not the screen, so it stores exactly what was
    // submitted, whatever the field holds by then.
    ZQBaseUpdateViews::save(this, APIInstitutionWrapper::saveNameTask, param, [name] {
        if (const sys::DictionaryPtr stored = NSUserDefaultsnuvo::loginUserInfo()) {
            // The stored dictionary is copied, changed and written back whole, which keeps its
            // other entries. The key here is "short_name", while the request uses "shortName".
            // With no stored login info this step is skipped.
            const sys::DictionaryPtr info = stored->mutableCopy();
            info->set(QStringLiteral("short_name"), name);
            NSUserDefaultsnuvo::setLoginUserInfo(info);
        }
        // The account object holds its own short name, so it is updated separately, even when no
        // login info was stored.
        if (ZQUserAccount *account = Common::shareInstance()->mainAccount())
            account->setShortName(name);
    });
}
