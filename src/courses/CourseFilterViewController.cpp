/*
 * Lets the user pick one entry per filter group and hands the chosen ids to a callback.
 * viewDidLoad() builds the fixed parts and requests the filter parameters; the answer is stored
 * and updateUI() rebuilds the groups from it. A group's number ties the steps together: it is the
 * index in group(), the tag of its buttons, the key in _dicButtonsSelected and the position of the
 * argument in confirmAction(), so the order of the table must not change alone. Taps go through
 * buttonClicked(), which keeps at most one choice per group.
 */
#include "courses/CourseFilterViewController.h"

#include "framework/ProgressHUDSimple.h"
#include "framework/UIViewBorders.h"
#include "framework/ZQObjectButton.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSArrayJsonObject.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/NSErrorAPIResponse.h"
#include "sys/Format.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

namespace {

const ui::Color kFilterLineColor = ui::Color::rgb(221, 221, 221);
const ui::Color kFilterChosenColor = ui::Color::rgb(252, 126, 35);

QString filterIdOf(const ZQObjectButton *button)
{
    if (!button)
        return QString();
    const std::any object = button->object();
    // The pointer form of any_cast returns null instead of throwing when the object is not a
    // QString, so a button carrying another type gives an empty id, just as a missing button does.
    const auto *id = std::any_cast<QString>(&object);
    return id ? *id : QString();
}

}  // namespace

CourseFilterViewController::CourseFilterViewController(QObject *parent) : ui::ViewController(parent)
{ }

CourseFilterViewController::~CourseFilterViewController() = default;

const CourseFilterViewController::Group &CourseFilterViewController::group(int index)
{
    static const Group groups[kGroupCount] = {
        {QStringLiteral("courseStatus"), QStringLiteral("课程状态："),
            QStringLiteral("课程状态：%@")},
        {QStringLiteral("subjects"), QStringLiteral("科目："), QStringLiteral("科目：%@")},
        {QStringLiteral("lessonWays"), QStringLiteral("其它："), QStringLiteral("其它：%@")},
    };
    // Clamped, so an index past the end returns the last group rather than reading outside the
    // table.
    return groups[qBound(0, index, kGroupCount - 1)];
}

double CourseFilterViewController::groupHeight(qint64 buttons)
{
    if (buttons <= 0)
        return kButtonHeight;
    const qint64 lastRow = (buttons - 1) / 3;
    // Buttons start 36 below the group's top and the height adds 50 to the rows, so 14 stay free
    // under the last one. Three buttons fill one row, and a fourth adds one kRowStep.
    return 10 + double(lastRow) * kRowStep + kButtonHeight + 40;
}

void CourseFilterViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    auto *title = new ui::Label(ui::Rect(), view());
    title->setText(kTitle);
    title->setFont(ui::Font::system(16));
    title->setTextAlignment(ui::TextAlignment::Center);
    UIViewBorders::addBottomBorderWithHeight(title, 0.5, kFilterLineColor);
    _titleLbl = title;
    _scrollView = new ui::ScrollView(ui::Rect(), view());
    auto *confirm = new ui::Button(ui::Button::Type::Custom, view());
    confirm->setTitle(kConfirmTitle);
    confirm->setTitleColor(kFilterChosenColor);
    confirm->titleLabel()->setFont(ui::Font::system(16));
    UIViewBorders::addTopBorderWithHeight(confirm, 0.5, kFilterLineColor);
    confirm->addTarget(
        this, [this](ui::Control *sender) { confirmAction(sender); }, ui::Control::kTouchUpInside);
    _confirmButton = confirm;
    viewDidLayoutSubviews();
    APIInstitutionWrapper::getCourseFilterParamsSuccess(
        [this](const HTTPRequestPtr &, const sys::Value &data) {
            _dicCourseInfo = data;
            updateUI();
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            // No group is built on failure, so confirming then passes on three empty ids.
            ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view(), this);
        },
        this);
}

void CourseFilterViewController::viewDidLayoutSubviews()
{
    ui::ViewController::viewDidLayoutSubviews();
    const ui::Rect bounds = view()->bounds();
    if (_titleLbl)
        _titleLbl->setFrame(ui::Rect(0, 0, bounds.width(), kTitleHeight));
    if (_scrollView) {
        _scrollView->setFrame(ui::Rect(0, kTitleHeight, bounds.width(),
            std::max(0.0, bounds.height() - kTitleHeight - kConfirmHeight)));
    }
    if (_confirmButton) {
        _confirmButton->setFrame(
            ui::Rect(0, bounds.height() - kConfirmHeight, bounds.width(), kConfirmHeight));
    }
}

ui::Label *CourseFilterViewController::captionLabel(int group) const
{
    return group >= 0 && group < _captionLabels.size() ? _captionLabels.at(group).data() : nullptr;
}

ui::View *CourseFilterViewController::groupView(int group) const
{
    return group >= 0 && group < _groupViews.size() ? _groupViews.at(group).data() : nullptr;
}

QList<ZQObjectButton *> CourseFilterViewController::buttonsOfGroup(int group) const
{
    QList<ZQObjectButton *> buttons;
    if (ui::View *container = groupView(group)) {
        for (ui::View *child : container->subviews()) {
            // The group's caption is a subview too; the cast leaves it out.
            if (auto *button = qobject_cast<ZQObjectButton *>(child))
                buttons << button;
        }
    }
    return buttons;
}

void CourseFilterViewController::setLook(ZQObjectButton *button, bool selected)
{
    button->setSelected(selected);
    button->setBackgroundColor(selected ? kFilterChosenColor : ui::Color::whiteColor());
    button->setBorderWidth(0.5);
    button->setBorderColor(kFilterLineColor);
    button->setContentEdgeInsets(ui::EdgeInsets{10, 10, 10, 10});
}

void CourseFilterViewController::setCaption(int group, const QString &name)
{
    // An empty name leaves just the group's plain caption, since %@ is replaced by nothing: 科目：数学
    // becomes 科目： again.
    if (ui::Label *caption = captionLabel(group))
        caption->setText(sys::format(CourseFilterViewController::group(group).chosenFormat, name));
}

void CourseFilterViewController::updateUI()
{
    if (!isViewLoaded() || !_scrollView)
        return;
    for (const QPointer<ui::View> &old : _groupViews) {
        if (old) {
            old->removeFromSuperview();
            old->deleteLater();
        }
    }
    _groupViews.clear();
    _captionLabels.clear();
    // Its entries refer to buttons of the old groups, so a rebuild also drops what was chosen.
    _dicButtonsSelected.clear();
    const double width = ui::Screen::size().width();
    // The 60 is two outer margins of 10 and two gaps of 20. At a width of 375 each button is 105
    // wide, at 10, 135 and 260, and the last ends at 365.
    const double buttonWidth = (width - 60) / 3;
    const sys::DictionaryPtr answer = _dicCourseInfo.dictionary();
    // The number of keys only decides how many groups are built; which ones they are follows the
    // order in group(). An answer that is no dictionary builds none.
    const qint64 groups = answer ? answer->count() : 0;
    double running = 0;
    for (qint64 g = 0; g < groups; ++g) {
        auto *container = new ui::View(ui::Rect(0, running, width, kButtonHeight), _scrollView);
        _groupViews << container;
        auto *caption = new ui::Label(ui::Rect(15, 5, width - 30, 21), container);
        caption->setFont(ui::Font::system(12));
        _captionLabels << caption;
        // Without this stop the clamp in group() would show the last group once more for each
        // further key.
        if (g >= kGroupCount)
            continue;
        const Group &info = group(int(g));
        caption->setText(info.caption);
        const sys::ArrayPtr listed
            = NSDictionaryJsonObject::arrayValueForKey(_dicCourseInfo, info.key);
        // A separate array lets the kAllName entry go first without altering the stored answer. A
        // group with no list still gets that one button.
        const sys::ArrayPtr entries = sys::Array::create(true);
        entries->append(sys::Dictionary::create({{"id", kAllId}, {"name", kAllName}}));
        if (listed)
            for (qint64 i = 0; i < listed->count(); ++i)
                entries->append(listed->at(i));
        for (qint64 i = 0; i < entries->count(); ++i) {
            const sys::Value entry = entries->at(i);
            const qint64 row = i / 3;
            const qint64 column = i % 3;
            auto *button = new ZQObjectButton(ui::Button::Type::Custom, container);
            button->setFrame(ui::Rect(10 + double(column) * (buttonWidth + 20),
                26 + 10 + double(row) * kRowStep, buttonWidth, kButtonHeight));
            button->setTitle(
                NSDictionaryJsonObject::stringValueForKey(entry, QStringLiteral("name"), kAllName));
            button->titleLabel()->setFont(ui::Font::system(12));
            button->setTitleColor(ui::Color::black());
            // The id has to be stored as a QString, because filterIdOf() recognises only that
            // type.
            button->setObject(
                NSDictionaryJsonObject::stringValueForKey(entry, QStringLiteral("id"), kAllId));
            button->setTag(int(g));
            setLook(button, false);
            QPointer<ZQObjectButton> sender(button);
            button->addTarget(
                this,
                [this, sender](ui::Control *) {
                    if (sender)
                        buttonClicked(sender);
                },
                ui::Control::kTouchUpInside);
        }
        // The height depends on the number of entries, so the container gets its final frame only
        // now and the next group starts right below it.
        const double height = groupHeight(entries->count());
        container->setFrame(ui::Rect(0, running, width, height));
        UIViewBorders::addBottomBorderWithHeight(container, 0.5, kFilterLineColor, 10, 10, 0);
        running += height;
    }
    _scrollView->setContentSize(ui::Size(width, running));
    _scrollView->setContentOffset(ui::Point(0, 0));
}

void CourseFilterViewController::buttonClicked(ZQObjectButton *sender)
{
    if (!sender)
        return;
    const int g = int(sender->tag());
    const QString key = QString::number(g);
    ZQObjectButton *chosen = _dicButtonsSelected.value(key);
    // A second tap on the chosen button takes the choice back. A tap on another one first restores
    // the old button, so two are never marked in the same group.
    if (chosen == sender) {
        setLook(sender, false);
        _dicButtonsSelected.remove(key);
        setCaption(g, QString(""));
        return;
    }
    if (chosen)
        setLook(chosen, false);
    setLook(sender, true);
    _dicButtonsSelected.insert(key, sender);
    setCaption(g, sender->title());
}

void CourseFilterViewController::confirmAction(QObject *)
{
    if (!_confirmAction)
        return;
    const auto chosenId = [this](const char *key) {
        return filterIdOf(_dicButtonsSelected.value(QString::fromLatin1(key)));
    };
    // A group without a choice passes an empty string, whereas a chosen kAllName button passes
    // kAllId.
    _confirmAction(chosenId("0"), chosenId("1"), chosenId("2"));
}
