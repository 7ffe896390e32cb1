/*
 * Lays out a scrolling form with a reason label, a text view and a done button, fills it from the
 * dictionary set beforehand, and submits the edited introduction. Loading creates the views first,
 * then places them from top to bottom, each frame derived from the one above. Tapping the button
 * ends editing, gathers the text and the record's id, and passes both to the save helper.
 */
#include "institution/ZQBaseUpdateIntroductionViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSStringutils.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIPlaceHolderTextView.h"
#include "institution/ZQBaseUpdateViews.h"
#include "kit/ZQKeyboardScrollView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

constexpr double kIntroductionTextHeight = 100;
constexpr double kIntroductionGap = 10;

}  // namespace

ZQBaseUpdateIntroductionViewController::ZQBaseUpdateIntroductionViewController(QObject *parent)
    : BaseViewController(parent)
{ }

ZQBaseUpdateIntroductionViewController::~ZQBaseUpdateIntroductionViewController() = default;

void ZQBaseUpdateIntroductionViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    // The views must exist before updateData(), which uses them without a null check.
    setupSubView();
    updateData();
}

void ZQBaseUpdateIntroductionViewController::setupSubView()
{
    _scrollView = ZQBaseUpdateViews::makeScrollView(view());
    // Frames start empty because the positions follow from the reason label, which updateData()
    // lays out first.
    _reasonLabel = new ui::Label(ui::Rect(), _scrollView);
    _nameTextView = new UIPlaceHolderTextView(ui::Rect(), _scrollView);
    _nameTextView->setDelegate(this);
    _noticeLabel = new ui::Label(ui::Rect(), _scrollView);
    _doneButton = ZQBaseUpdateViews::makeDoneButton(_scrollView);
    _doneButton->setTitleColor(UIColorQMConstant::zq_orange_200(), ui::Control::kDisabled);
    _doneButton->addTarget(
        this, [this](ui::Control *) { doneButtonAction(); }, ui::Control::kTouchUpInside);
}

// With the reason label's bottom at 0, the text view spans 10 to 110, the zero-height notice label
// sits at 120, the button spans 140 to 184 and the content height is 234.
void ZQBaseUpdateIntroductionViewController::updateData()
{
    const double width = ui::Screen::size().width();
    const double scrollWidth = _scrollView->frame().width();
    const sys::Value dic(_dic);
    ZQBaseUpdateViews::layoutReasonLabel(_reasonLabel, dic, width);

    _nameTextView->setFrame(ui::Rect(
        0, _reasonLabel->frame().bottom() + kIntroductionGap, width, kIntroductionTextHeight));
    _nameTextView->setBackgroundColor(ui::Color::whiteColor());
    _nameTextView->textView()->setTextColor(UIColorQMConstant::zq_gray_600());
    _nameTextView->setPlaceholder(kPlaceholder);
    _nameTextView->setLimitNumber(kLimitNumber);
    _nameTextView->setShowCharacterLimit(false);
    // With the counter hidden, a limit block is what keeps the limit.
    _nameTextView->setLimitNumberBlock(this, [](qint64) {});
    const QString content = dic["content"].toString(QStringLiteral(""));
    // Shorter content skips setText(), so on a repeated call the text already in the view stays.
    if (content.size() >= kShownMinimum)
        _nameTextView->setText(content);

    _noticeLabel->setFrame(ui::Rect(kIntroductionGap,
        _nameTextView->frame().bottom() + kIntroductionGap, scrollWidth - 2 * kIntroductionGap, 0));
    _noticeLabel->setFont(ui::Font::system(13));
    _noticeLabel->setTextColor(UIColorQMConstant::zq_gray_400());

    _doneButton->setFrame(ui::Rect(20, _noticeLabel->frame().bottom() + 20, scrollWidth - 40, 44));
    _scrollView->setContentSize(ui::Size(scrollWidth, _doneButton->frame().bottom() + 50));
}

void ZQBaseUpdateIntroductionViewController::doneButtonAction()
{
    view()->endEditing(true);
    requestUpLoadSummary();
}

void ZQBaseUpdateIntroductionViewController::requestUpLoadSummary()
{
    const QString summary = _nameTextView->text();
    const sys::DictionaryPtr param = sys::Dictionary::create();
    // A text that isNil() reports as nil leaves the key out, yet the save is still called.
    if (!NSStringutils::isNil(sys::Value(summary)))
        param->set(QStringLiteral("summery"), summary);
    // The id is sent back only when the screen was given a record that has one.
    if (_dic && _dic->contains(QStringLiteral("id")))
        param->set(QStringLiteral("id"), _dic->value("id"));
    ZQBaseUpdateViews::save(this, APIInstitutionWrapper::saveSummaryTask, param);
}
