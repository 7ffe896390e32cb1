/*
 * Lets the user write a group announcement of limited length and publish it. Each edit passes
 * shouldChangeTextInRange, which enforces the limit, and textViewDidChange then updates the
 * remaining count. Publishing sends the text through the IM facade; success leaves through
 * backAction, the same exit as the arrow, while a failure keeps the screen and its text for
 * another try.
 */
#include "contacts/ReleaseAnnouncementViewController.h"

#include "contacts/GroupScreenLook.h"

#include "framework/ProgressHUDIM.h"
#include "im/service/ZQIMManager.h"
#include "sys/Format.h"

#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

ReleaseAnnouncementViewController::ReleaseAnnouncementViewController(
    const QString &groupId, QObject *parent)
    : ui::ViewController(parent), _imGroupId(groupId)
{ }

ReleaseAnnouncementViewController::~ReleaseAnnouncementViewController() = default;

QString ReleaseAnnouncementViewController::remainText(qsizetype length)
{
    // Clamped at zero, so a text longer than the limit never shows a negative count.
    return sys::format(kRemainFormat, qint64(std::max<qsizetype>(0, kMaxLength - length)));
}

void ReleaseAnnouncementViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    GroupScreenLook::setUp(this, QStringLiteral("发布群公告"));
    // Presented at the root of its own stack: the arrow closes the whole presentation.
    if (auto *back = qobject_cast<ui::Button *>(navigationItem()->leftBarButtonItem()
                ? navigationItem()->leftBarButtonItem()->customView()
                : nullptr)) {
        // The handler already on the arrow is removed first; otherwise one tap would run both it
        // and backAction.
        back->removeTarget(this);
        back->addTarget(
            this, [this](ui::Control *) { backAction(); }, ui::Control::kTouchUpInside);
    }
    auto *publish
        = new ui::BarButtonItem(QStringLiteral("发布"), ui::BarButtonItem::Style::Plain, this);
    publish->setAction(this, [this](ui::BarButtonItem *) { releaseAnnouncement(); });
    navigationItem()->setRightBarButtonItem(publish);

    const double w = view()->frame().width();
    _editView = new ui::View(ui::Rect(0, 0, w, 160), view());
    _editView->setBackgroundColor(ui::Color::whiteColor());
    _textView = new ui::TextView(ui::Rect(15, 15, w - 30, 100), _editView);
    _textView->setFont(ui::Font::system(16));
    _textView->setDelegate(this);
    _tipLable = new ui::Label(ui::Rect(15, 125, w - 30, 20), _editView);
    _tipLable->setTextAlignment(ui::TextAlignment::Right);
    _tipLable->setTextColor(ui::Color::gray());
    _tipLable->setFont(ui::Font::system(16));
    _tipLable->setText(remainText(0));
}

void ReleaseAnnouncementViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    GroupScreenLook::willAppear(this, animated);
}

void ReleaseAnnouncementViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    // Only a text view on screen can take the keyboard's input: begun while the screen was
    // still being built, editing showed as begun but typing went nowhere, and a tap (which
    // only moves the cursor of a view already editing) could not mend it.
    _textView->becomeFirstResponder();
}

bool ReleaseAnnouncementViewController::shouldChangeTextInRange(
    ui::TextView *view, const ui::TextRange &range, const QString &replacement)
{
    const QString text = view->text();
    // At the limit, an edit passes only if it does not lengthen the text: deleting, or replacing 3
    // selected characters with up to 3.
    if (text.size() >= kMaxLength)
        return replacement.size() <= range.length;
    // The selected characters are about to go, so they count as room. With the text 10 short of
    // the limit and 3 characters selected, room is 13: a paste of 20 keeps its first 13 and the
    // cursor lands 13 after the start of the selection.
    const qsizetype room = kMaxLength - (text.size() - range.length);
    if (replacement.size() <= room)
        return true;
    // A paste longer than the room left takes what fits, never half a surrogate pair.
    qsizetype cut = room;
    // A high surrogate as the last kept unit would lose its partner, so it is dropped too; in that
    // case 12 of the 13 units are kept.
    if (cut > 0 && replacement.at(cut - 1).isHighSurrogate())
        --cut;
    const QString kept = replacement.left(cut);
    QString next = text;
    next.replace(range.location, range.length, kept);
    view->setText(next);
    view->setSelectedRange(ui::TextRange{range.location + int(kept.size()), 0});
    // The shortened text has been set by hand above, so the view must not apply the original
    // replacement as well.
    return false;
}

void ReleaseAnnouncementViewController::textViewDidChange(ui::TextView *view)
{
    if (_tipLable)
        _tipLable->setText(remainText(view->text().size()));
}

void ReleaseAnnouncementViewController::releaseAnnouncement()
{
    // Ignores further taps while a request is running. The flag is cleared just before sending and
    // set again only on failure, since success closes the screen.
    if (!_ifCanRrelease)
        return;
    const QString content = _textView->text();
    // Checked before the flag is cleared, so an empty text can be corrected and published. Only a
    // zero length is refused; spaces alone pass.
    if (content.isEmpty()) {
        ProgressHUD::imShowError(QStringLiteral("请输入公告内容"), _textView);
        return;
    }
    _ifCanRrelease = false;
    ZQIMManager::shareInstance()->createGroupNotice(
        _imGroupId.toLongLong(), content,
        [this](const sys::Error &error) {
            if (!error.isNull()) {
                _ifCanRrelease = true;
                ProgressHUD::imShowError(QStringLiteral("公告发布失败"), _textView);
                return;
            }
            backAction();
        },
        this);
}

void ReleaseAnnouncementViewController::backAction()
{
    // Dismisses the enclosing navigation controller if there is one, otherwise the screen itself.
    ui::ViewController *presented = navigationController();
    (presented ? presented : this)->dismissViewController(true);
    // Emitted after leaving by the arrow as well as after publishing, so a listener cannot tell
    // from it whether an announcement was made.
    Q_EMIT closed();
}
