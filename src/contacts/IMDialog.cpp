/*
 * Builds a confirmation box around a text split into lines and answers it through one of two
 * callbacks. showWithContent prepares the presenter, lays out the box and then presents it; a
 * button press leads through cancelBtnAction or comfireBtnAction to closeThenReport, which closes
 * the box before the stored callback runs.
 */
#include "contacts/IMDialog.h"

#include "chat/core/IMLinshiTool.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace {

const ui::Color kDialogTextColor = ui::Color::hex(QStringLiteral("#3c3d3d"));
constexpr double kDialogLineStep = 40;
constexpr double kDialogFirstLineY = 20;
constexpr double kDialogLineHeight = 20;
constexpr double kDialogTextInset = 15;
// The box without lines: the space above and below the text and the button row.
constexpr double kDialogBaseHeight = 64;

}  // namespace

IMDialog::IMDialog(QObject *parent) : ui::ViewController(parent) { }

IMDialog::~IMDialog() = default;

QList<ui::Label *> IMDialog::lineLabels() const
{
    QList<ui::Label *> out;
    for (const QPointer<ui::Label> &line : _lines)
        if (line)
            out << line;
    return out;
}

void IMDialog::showWithContent(
    const QString &content, std::function<void()> comfire, std::function<void()> cancel)
{
    const ui::Size screen = IMBoxPresenter::screenSize();
    // Returns before the callbacks are replaced, so a box already on show keeps its text and its
    // answers.
    if (!_presenter.prepare(screen))
        return;
    _comfire = std::move(comfire);
    _cancel = std::move(cancel);

    const double boxWidth = screen.width() * 0.75;
    const double textWidth = boxWidth - 2 * kDialogTextInset;
    const ui::Font font = ui::Font::system(kFontSize);
    // Text past the third line is dropped.
    const QStringList lines = IMLinshiTool::splitMsg(content, font, textWidth).mid(0, kMaxLines);
    // Two lines give 2 * 40 + 64 = 144: labels at y 20 and 60, the last ending at 80, then 20
    // points of space above the 44-point button row.
    const double height = kDialogLineStep * double(lines.size()) + kDialogBaseHeight;
    _contentView
        = IMBoxPresenter::makeCentredBox(view(), screen, (screen.height() - height) / 2, height);
    _lines.clear();
    for (int i = 0; i < int(lines.size()); ++i) {
        auto *label
            = new ui::Label(ui::Rect(kDialogTextInset, kDialogLineStep * i + kDialogFirstLineY,
                                textWidth, kDialogLineHeight),
                _contentView);
        label->setFont(font);
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setTextColor(kDialogTextColor);
        label->setText(lines.at(i));
        _lines << label;
    }
    const IMBoxPresenter::ButtonRow row = IMBoxPresenter::addButtonRow(
        _contentView, kButtonRowHeight, this, [this] { cancelBtnAction(); },
        [this] { comfireBtnAction(); });
    _cancelBtn = row.cancel;
    _comfireBtn = row.confirm;
    _presenter.present();
}

void IMDialog::comfireBtnAction()
{
    // closeThenReport takes the function by value, so it runs a copy that doesn't depend on this
    // member.
    _presenter.closeThenReport(_comfire);
}

void IMDialog::cancelBtnAction()
{
    _presenter.closeThenReport(_cancel);
}
