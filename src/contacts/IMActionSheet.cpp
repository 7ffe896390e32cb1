/*
 * Builds a panel along the screen's bottom edge from a title and a list of choices, then reports
 * the position tapped or a cancel. showWithTitle asks the presenter to prepare the view, stores
 * the two callbacks, lays out the panel and presents it. Items report their taps through
 * actionSheetHitItem, and the cancel button goes through cancelBtnAction. Both paths end in the
 * presenter's closeThenReport, which takes the sheet off the screen before the callback runs.
 */
#include "contacts/IMActionSheet.h"

#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

namespace {

const ui::Color kSheetBarColor = ui::Color::hex(QStringLiteral("#ebeced"));
constexpr double kSheetTitleY = 15;
constexpr double kSheetTitleHeight = 20;
constexpr double kSheetTitleFontSize = 16;
// The bar lies this far above the panel's bottom, right over 取消.
constexpr double kSheetBarFromBottom = 60;

}  // namespace

IMActionSheet::IMActionSheet(QObject *parent) : ui::ViewController(parent) { }

IMActionSheet::~IMActionSheet() = default;

// Items already destroyed are skipped, so an index into this result can differ from the choice's
// position. actionSheetHitItem therefore searches the stored list instead.
QList<IMActionSheetItem *> IMActionSheet::selectItemArray() const
{
    QList<IMActionSheetItem *> out;
    for (const QPointer<IMActionSheetItem> &item : _selectItemArray)
        if (item)
            out << item;
    return out;
}

void IMActionSheet::showWithTitle(const QString &title, const QStringList &choices, qint64 curIndex,
    std::function<void(qint64)> userSelectBlock, std::function<void()> userCancelBlock)
{
    const ui::Size screen = IMBoxPresenter::screenSize();
    // Refused while the sheet is on show. Returning before the callbacks are stored leaves the
    // visible sheet with its own pair, and the callbacks of the refused call are not run.
    if (!_presenter.prepare(screen))
        return;
    _userSelectBlock = std::move(userSelectBlock);
    _userCancelBlock = std::move(userCancelBlock);

    const double w = screen.width();
    const double needed = kItemStep * double(choices.size());
    // The list scrolls once its rows need more than half the screen. On a screen 800 high, 5
    // choices need 250, giving a panel of 360; 10 choices need 500, so the list is cut to 400 -
    // 110 = 290 and the panel is 400 high.
    const bool scrolls = needed > screen.height() / 2;
    const double listHeight = scrolls ? screen.height() / 2 - kChrome : needed;
    const double height = listHeight + kChrome;
    _contentView = new ui::View(ui::Rect(0, screen.height() - height, w, height), view());
    _contentView->setBackgroundColor(ui::Color::whiteColor());

    _titleLabel = new ui::Label(ui::Rect(0, kSheetTitleY, w, kSheetTitleHeight), _contentView);
    _titleLabel->setFont(ui::Font::system(kSheetTitleFontSize));
    _titleLabel->setTextColor(IMBoxPresenter::systemGray());
    _titleLabel->setTextAlignment(ui::TextAlignment::Center);
    _titleLabel->setBackgroundColor(ui::Color::clear());
    _titleLabel->setText(title);

    _scrollView = new ui::ScrollView(ui::Rect(0, kListTop, w, listHeight), _contentView);
    _scrollView->setBackgroundColor(ui::Color::clear());
    if (scrolls)
        _scrollView->setContentSize(ui::Size(w, needed));

    // Items must be appended in the order of the choices, because an item's position in this list
    // is the number reported to the caller.
    _selectItemArray.clear();
    for (int i = 0; i < int(choices.size()); ++i) {
        // Row i starts at 50 * i + 10, so the third choice lies at y = 110. At most one i equals
        // curIndex, so no more than one row is marked.
        auto *item = new IMActionSheetItem(ui::Rect(0, kItemStep * i + kItemTop, w, kItemHeight),
            choices.at(i), i == curIndex, _scrollView);
        item->setDelegate(this);
        _selectItemArray << item;
    }

    auto *bar
        = new ui::View(ui::Rect(0, height - kSheetBarFromBottom, w, kBarHeight), _contentView);
    bar->setBackgroundColor(kSheetBarColor);
    _cancelBtn = new ui::Button(ui::Button::Type::Custom, _contentView);
    _cancelBtn->setFrame(ui::Rect(0, height - kCancelHeight, w, kCancelHeight));
    _cancelBtn->setBackgroundColor(ui::Color::clear());
    _cancelBtn->setTitle(QStringLiteral("取消"));
    _cancelBtn->setTitleColor(IMBoxPresenter::systemGray());
    _cancelBtn->addTarget(
        this, [this](ui::Control *) { cancelBtnAction(); }, ui::Control::kTouchUpInside);
    _presenter.present();
}

void IMActionSheet::actionSheetHitItem(IMActionSheetItem *item)
{
    // indexOf gives -1 for an item that is not in the list; such a hit leaves the sheet open and
    // reports nothing.
    const qsizetype position = _selectItemArray.indexOf(item);
    if (position < 0)
        return;
    // The callback is copied into the closure together with the position, so running it does not
    // read the sheet, which it may release. Without a callback an empty function is passed and the
    // sheet still closes.
    std::function<void(qint64)> block = _userSelectBlock;
    _presenter.closeThenReport(block
            ? std::function<void()>([block, position] { block(qint64(position)); })
            : std::function<void()>());
}

void IMActionSheet::cancelBtnAction()
{
    _presenter.closeThenReport(_userCancelBlock);
}
