/*
 * Shows one order's student as six text lines between a header row and a row of two buttons. The
 * constructor makes the subviews, setDic stores the dictionary and rewrites the texts at once, and
 * layoutSubviews places everything from the view's size alone. Texts and labels are matched by
 * index and both number six, so a new line needs a text, a label and a change to the loops over
 * them.
 */
#include "signup/ZQorderStudentInfoView.h"

#include "api/ZQOrderModel.h"
#include "signup/ZQOrderInfoView.h"

#include "api/NSDictionaryJsonObject.h"
#include "framework/UIColorQMConstant.h"
#include "sys/Format.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"

namespace {

constexpr double kStudentInset = 15;
constexpr double kStudentHeader = 40;
constexpr double kStudentLineHeight = 13;
constexpr double kStudentButtonHeight = 40;

ui::Button *studentInfoButton(const QString &title, const QString &image, ui::View *parent)
{
    auto *button = new ui::Button(ui::Button::Type::Custom, parent);
    button->setTitle(title);
    button->setImage(ui::Image::named(image));
    button->titleLabel()->setFont(ui::Font::system(15));
    button->setTitleColor(UIColorQMConstant::zq_gray_600());
    return button;
}

}  // namespace

ZQorderStudentInfoView::ZQorderStudentInfoView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    setBackgroundColor(ui::Color::whiteColor());
    _headerLabel = ZQOrderInfoView::makeHeaderLabel(QStringLiteral("学员信息"), this);
    _seeReMarks = ZQOrderInfoView::makeRemarkButton(QStringLiteral("查看留言"), this);
    _topLine = new ui::View(ui::Rect(), this);
    _topLine->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    for (int i = 0; i < 6; ++i)
        _lines.append(labelWithFont(ui::Font::system(13), UIColorQMConstant::zq_gray_600()));
    _bottomLine = new ui::View(ui::Rect(), this);
    _bottomLine->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    _sendMessage
        = studentInfoButton(QStringLiteral(" 联系学生"), QStringLiteral("ic_make_call"), this);
    _callBtn = studentInfoButton(
        QStringLiteral(" 拨打电话"), QStringLiteral("ic_contact_students"), this);
    _separator = new ui::View(ui::Rect(), this);
    _separator->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    // With `dic` still unset, this writes the captions with their fallback values, so the block
    // has text before an order arrives. The labels must exist by now.
    fillTexts();
}

ZQorderStudentInfoView::~ZQorderStudentInfoView() = default;

ui::Label *ZQorderStudentInfoView::labelWithFont(const ui::Font &font, const ui::Color &color)
{
    auto *label = new ui::Label(ui::Rect(), this);
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(font);
    label->setTextColor(color);
    return label;
}

void ZQorderStudentInfoView::setDic(const sys::Value &dic)
{
    _dic = dic;
    fillTexts();
    setNeedsLayout();
}

QList<ui::Label *> ZQorderStudentInfoView::lines() const
{
    // Copies the guarded pointers into plain ones; a label destroyed meanwhile comes out as null.
    QList<ui::Label *> all;
    for (const QPointer<ui::Label> &line : _lines)
        all << line;
    return all;
}

void ZQorderStudentInfoView::fillTexts()
{
    using NSDictionaryJsonObject::integerValueForKey;
    // Text values fall back to an empty string, which leaves just the fixed part of the line.
    const auto text = [this](const char *key) {
        return NSDictionaryJsonObject::stringValueForKey(
            _dic, QString::fromLatin1(key), QString(""));
    };
    // The three codes fall back to 0, so an order without "courseRule" reads as one that can be
    // left at any time.
    const qint64 courseType = integerValueForKey(_dic, QStringLiteral("courseType"), 0);
    const qint64 courseWay = integerValueForKey(_dic, QStringLiteral("courseWay"), 0);
    const qint64 courseRule = integerValueForKey(_dic, QStringLiteral("courseRule"), 0);
    // The last three lines are two-way choices: a type other than one-to-one reads as a class
    // order, a way other than live as offline, and a rule other than 0 as no withdrawal after
    // enrolment.
    const QString texts[] = {sys::format("学生姓名：%@", text("studentName")),
        sys::format("联系电话：%@", text("mobile")),
        sys::format("学生账号：ID%@", text("studentNumber")),
        sys::format("订单类型：%@",
            courseType == ZQOrderModel::kCourseTypeOneToOne ? QStringLiteral("1对1订单")
                                                            : QStringLiteral("班课订单")),
        sys::format("课程属性：%@",
            courseWay == ZQOrderModel::kCourseWayLive ? QStringLiteral("直播上课")
                                                      : QStringLiteral("线下上课")),
        sys::format("退班规则：%@",
            courseRule == 0 ? QStringLiteral("随时可退") : QStringLiteral("报名后不可退"))};
    for (int i = 0; i < 6; ++i)
        _lines[i]->setText(texts[i]);
}

void ZQorderStudentInfoView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double w = width();
    const double h = height();
    _headerLabel->setFrame(ui::Rect(kStudentInset, 0, w / 2, kStudentHeader));
    _seeReMarks->setFrame(ui::Rect(w - 10 - 90, 0, 90, kStudentHeader));
    _topLine->setFrame(ui::Rect(kStudentInset, kStudentHeader, w - 2 * kStudentInset, 1));
    // The first line starts at 40 + 1 + 15 = 56 and the step is 13 + 10 = 23, so the sixth covers
    // 171 to 184. At kHeight, 242, the bottom line lies at 201, which leaves 17 points between.
    double y = kStudentHeader + 1 + 15;
    for (int i = 0; i < 6; ++i) {
        _lines[i]->setFrame(ui::Rect(kStudentInset, y, w - 2 * kStudentInset, kStudentLineHeight));
        y += kStudentLineHeight + 10;
    }
    const double buttonsTop = h - kStudentButtonHeight;
    // 41 is the button height plus this line's own point, so it rests on the buttons. It starts at
    // the inset but runs to the right edge, unlike the top line.
    _bottomLine->setFrame(ui::Rect(kStudentInset, h - 41, w - kStudentInset, 1));
    _sendMessage->setFrame(ui::Rect(0, buttonsTop, w / 2, kStudentButtonHeight));
    _callBtn->setFrame(ui::Rect(w / 2, buttonsTop, w / 2, kStudentButtonHeight));
    // Centred on the seam between the buttons, with 5 points free above and below: 5 + 30 + 5 =
    // 40.
    _separator->setFrame(ui::Rect(w / 2 - 0.5, buttonsTop + 5, 1, 30));
}
