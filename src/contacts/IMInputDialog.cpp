/*
 * Builds a centred box with one text field and two buttons, then reports either the typed text or
 * a cancellation. Both show methods end in the titled one, which prepares the presenter, stores
 * the callbacks, lays out the box and presents it. Each button hands its callback to the
 * presenter, which runs the closing and the report.
 */
#include "contacts/IMInputDialog.h"

#include "ui/Button.h"
#include "ui/TextField.h"

namespace {

constexpr double kInputFieldInset = 10;
constexpr double kInputFieldHeight = 30;

}  // namespace

IMInputDialog::IMInputDialog(QObject *parent) : ui::ViewController(parent) { }

IMInputDialog::~IMInputDialog() = default;

void IMInputDialog::showWithDefaultContent(const QString &content,
    std::function<void(const QString &)> userComplete, std::function<void()> userCancel)
{
    showWithTitle(QString(), content, std::move(userComplete), std::move(userCancel));
}

void IMInputDialog::showWithTitle(const QString &title, const QString &content,
    std::function<void(const QString &)> userComplete, std::function<void()> userCancel)
{
    const ui::Size screen = IMBoxPresenter::screenSize();
    // A refused preparation leaves before the callbacks are replaced or any view is made.
    if (!_presenter.prepare(screen))
        return;
    _userComplete = std::move(userComplete);
    _userCancel = std::move(userCancel);

    // The title row takes the field's top margin's place above it.
    const double fieldTop = title.isEmpty() ? kInputFieldInset : IMBoxPresenter::kTitleRowHeight;
    // Without a title the two insets cancel out and the height stays 100. With one, the box grows
    // by the title row less the 10 point margin it replaces.
    const double height = kBoxHeight + fieldTop - kInputFieldInset;
    // On a 600 point high screen an untitled box starts at (600 - 100) / 2 - 100 = 150.
    _contentView = IMBoxPresenter::makeCentredBox(
        view(), screen, (screen.height() - height) / 2 - kLift, height);
    if (!title.isEmpty())
        _titleLabel = IMBoxPresenter::addTitle(_contentView, title);
    _textField
        = new ui::TextField(ui::Rect(kInputFieldInset, fieldTop,
                                _contentView->width() - 2 * kInputFieldInset, kInputFieldHeight),
            _contentView);
    _textField->setCornerRadius(IMBoxPresenter::kCornerRadius);
    _textField->setBorderColor(IMBoxPresenter::systemLightGray());
    _textField->setBorderWidth(IMBoxPresenter::kLineWidth);
    _textField->setPlaceholder(QStringLiteral("请输入文件名称，不能为空。"));
    _textField->setText(content);
    _textField->setClearButtonMode(ui::TextField::ViewMode::Always);

    const IMBoxPresenter::ButtonRow row = IMBoxPresenter::addButtonRow(
        _contentView, kButtonRowHeight, this, [this] { cancelBtnAction(); },
        [this] { comfireBtnAction(); });
    _cancelBtn = row.cancel;
    _comfireBtn = row.confirm;
    _presenter.present();
}

void IMInputDialog::comfireBtnAction()
{
    // The field is held weakly, so a destroyed one also answers with an empty text.
    QString text = _textField ? _textField->text() : QString();
    // A cleared field answers an empty text, never none.
    if (text.isNull())
        text = QStringLiteral("");
    // Block and text are captured by value, so the report needs neither the field nor this
    // object's members. Without a callback an empty function is passed on.
    std::function<void(const QString &)> block = _userComplete;
    _presenter.closeThenReport(
        block ? std::function<void()>([block, text] { block(text); }) : std::function<void()>());
}

void IMInputDialog::cancelBtnAction()
{
    _presenter.closeThenReport(_userCancel);
}
