/*
 * Shows a titled list of choices in which one item at most is chosen, and reports the chosen
 * position or a cancellation. Showing the box creates the items, makes this dialog their delegate
 * and chooses the first. Taps then arrive through userHitItem, which moves the choice, and
 * confirming turns the current item into its index.
 */
#include "contacts/IMSingleSelectDialog.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

#include <algorithm>

IMSingleSelectDialog::IMSingleSelectDialog(QObject *parent) : ui::ViewController(parent) { }

IMSingleSelectDialog::~IMSingleSelectDialog() = default;

QList<IMSelectItem *> IMSingleSelectDialog::selectItemArray() const
{
    QList<IMSelectItem *> out;
    // Items are held weakly, so those already destroyed are left out, and positions here may
    // differ from those in the stored list.
    for (const QPointer<IMSelectItem> &item : _selectItemArray)
        if (item)
            out << item;
    return out;
}

void IMSingleSelectDialog::showWithTitle(const QString &title, const QStringList &choices,
    std::function<void(qint64)> userSelectBlock, std::function<void()> userCancelBlock)
{
    const ui::Size screen = IMBoxPresenter::screenSize();
    if (!_presenter.prepare(screen))
        return;
    _userSelectBlock = std::move(userSelectBlock);
    _userCancelBlock = std::move(userCancelBlock);

    const double boxWidth = screen.width() * 0.75;
    const double needed = kItemStep * double(choices.size());
    // The whole box is capped at two thirds of the screen. At 600 points high the list may take
    // 400 - 88 = 312: ten choices need 350 and scroll, while two need 70 and give a box of 158.
    const double listHeight = std::min(needed, screen.height() * 2 / 3 - kChrome);
    const double height = listHeight + kChrome;
    _contentView
        = IMBoxPresenter::makeCentredBox(view(), screen, (screen.height() - height) / 2, height);

    _titleLabel = IMBoxPresenter::addTitle(_contentView, title);

    _scrollView = new ui::ScrollView(ui::Rect(0, kListTop, boxWidth, listHeight), _contentView);
    _scrollView->setBackgroundColor(ui::Color::clear());
    if (needed > listHeight)
        _scrollView->setContentSize(ui::Size(boxWidth, needed));

    _selectItemArray.clear();
    for (int i = 0; i < int(choices.size()); ++i) {
        auto *item = new IMSelectItem(
            ui::Rect(0, kItemStep * i, boxWidth, kItemHeight), choices.at(i), _scrollView);
        item->setDelegate(this);
        _selectItemArray << item;
    }
    // With no choices nothing becomes current, and confirming then reports 0.
    if (!_selectItemArray.isEmpty()) {
        _curSelectItem = _selectItemArray.first();
        _curSelectItem->setItemSelectState(true);
    }

    const IMBoxPresenter::ButtonRow row = IMBoxPresenter::addButtonRow(
        _contentView, kButtonRowHeight, this, [this] { cancelBtnAction(); },
        [this] { comfireBtnAction(); });
    _cancelBtn = row.cancel;
    _comfireBtn = row.confirm;
    _presenter.present();
}

void IMSingleSelectDialog::userHitItem(IMSelectItem *item)
{
    if (!item || item == _curSelectItem)
        return;
    // The old item is cleared before the new one is marked, so two are not shown as chosen
    // together.
    if (_curSelectItem)
        _curSelectItem->setItemSelectState(false);
    _curSelectItem = item;
    item->setItemSelectState(true);
}

void IMSingleSelectDialog::comfireBtnAction()
{
    // indexOf gives -1 for an item not in the list; the lower bound turns that into 0, so a
    // negative position is never reported.
    const qint64 position = _curSelectItem
        ? qint64(std::max<qsizetype>(0, _selectItemArray.indexOf(_curSelectItem)))
        : 0;
    // Copied so that the deferred report carries its own callback and position.
    std::function<void(qint64)> block = _userSelectBlock;
    _presenter.closeThenReport(block ? std::function<void()>([block, position] { block(position); })
                                     : std::function<void()>());
}

void IMSingleSelectDialog::cancelBtnAction()
{
    _presenter.closeThenReport(_userCancelBlock);
}
