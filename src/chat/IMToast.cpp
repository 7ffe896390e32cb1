/*
 * Shows a notice over a chat and makes room for it in the list below. The static showThenHidden
 * splits and measures the text, lets the member overload rebuild the content and start the delay,
 * then adds the toast to the view and calls clearListUnder. hidden() undoes this when the delay
 * ends. _clearedList and _clearance record what was added to which list, so releaseList has to run
 * before another list is cleared.
 */
#include "chat/IMToast.h"

#include "chat/core/IMLinshiTool.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

#include <algorithm>
#include <cmath>
#include <utility>

IMToast::IMToast() : ui::View(ui::Rect())
{
    setBackgroundColor(ui::Color::whiteColor());
}

IMToast *IMToast::shareInstance()
{
    // The view showing it owns it meanwhile; should that view go first, the next use makes a
    // new one.
    static QPointer<IMToast> shared;
    if (!shared)
        shared = new IMToast;
    return shared;
}

IMToast *IMToast::showThenHidden(const QString &text, ui::View *view, double seconds)
{
    IMToast *toast = shareInstance();
    // Without this first step, a second notice would add its inset on top of the first one's and
    // overwrite the record needed to undo it.
    toast->releaseList();
    // An empty frame marks a toast without text: if no lines are laid out below, clearListUnder
    // sees height 0 and leaves the list alone.
    toast->setFrame(ui::Rect());
    if (!view)
        return toast;
    const double available = view->width() - kSideMargin;
    // With kSideMargin at 100, a view 320 points wide leaves 220 for text, and one of 120 or less
    // gets none.
    if (available > 20) {
        const ui::Font font = ui::Font::system(kFontSize);
        QStringList lines = IMLinshiTool::splitMsg(text, font, available);
        if (!lines.isEmpty()) {
            const double contentWidth
                = lines.size() == 1 ? std::ceil(ui::lineWidth(text, font)) : available;
            if (lines.size() > 2) {
                // The first line stays; the rest is squeezed into one line the label cuts.
                const QString rest = lines.mid(1).join(QString());
                lines = QStringList{lines.first(), rest};
            }
            const ui::Rect frame((view->width() - contentWidth - kContentPadding) / 2, 0,
                contentWidth + kContentPadding, kLineHeight * double(lines.size()) + 15);
            toast->showThenHidden(lines, frame, seconds);
        }
    }
    view->addSubview(toast);
    // Comes after the frame is set, because the overlap with the list is worked out from it.
    toast->clearListUnder(view);
    return toast;
}

void IMToast::clearListUnder(ui::View *view)
{
    if (height() <= 0)
        return;
    for (ui::View *sub : view->subviews()) {
        auto *list = qobject_cast<ui::ScrollView *>(sub);
        if (!list || list->isHidden() || list->frame().top() >= frame().bottom()
            || !list->frame().intersects(frame()))
            continue;
        _clearedList = list;
        // Only the overlap is added: a toast ending at 65 over a list starting at 30 needs 35
        // points, and the full 65 if the list starts at 0.
        _clearance = frame().bottom() - list->frame().top();
        ui::EdgeInsets inset = list->contentInset();
        // Has to be read before the inset grows. A list resting at offset 0 with no inset is at
        // its top and moves to -65 for a clearance of 65; a list scrolled further down keeps its
        // offset, so the rows being read do not jump.
        const bool atTop = list->contentOffset().y() <= -inset.top;
        inset.top += _clearance;
        list->setContentInset(inset);
        if (atTop)
            list->setContentOffset(ui::Point(list->contentOffset().x(), -inset.top));
        return;
    }
}

void IMToast::releaseList()
{
    ui::ScrollView *list = _clearedList;
    // Clearing the record first makes a repeated call harmless: the next one finds no list and
    // returns.
    _clearedList = nullptr;
    const double clearance = std::exchange(_clearance, 0.0);
    if (!list)
        return;
    // With a clearance of 65, an inset the list raised to 95 goes back to 30, while one it reset
    // to 20 stops at 0 instead of turning negative.
    ui::EdgeInsets inset = list->contentInset();
    // The list may have set its own top since (loading more): only what was added goes.
    inset.top = std::max(0.0, inset.top - clearance);
    list->setContentInset(inset);
    // Pulls the rows up only if the smaller inset would leave a gap above them, as with offset -65
    // and inset 0.
    if (list->contentOffset().y() < -inset.top)
        list->setContentOffset(ui::Point(list->contentOffset().x(), -inset.top));
}

void IMToast::showThenHidden(const QStringList &lines, const ui::Rect &frame, double seconds)
{
    if (_imageView) {
        _imageView->removeFromSuperview();
        // The old view leaves the screen at once but is deleted later from the event loop, so code
        // still running on it can finish.
        _imageView->deleteLater();
    }
    for (const QPointer<ui::Label> &label : _contentLArray) {
        if (label) {
            label->removeFromSuperview();
            label->deleteLater();
        }
    }
    _contentLArray.clear();
    setFrame(frame);

    auto *horn = new ui::ImageView(ui::Image::named(QStringLiteral("ic_horn")), this);
    horn->setFrame(ui::Rect(10, 10, 20, 20));
    _imageView = horn;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The text starts at 40, right of the horn, and is 60 narrower than the toast, which
        // leaves 20 free on the right. The lines sit at y 10 and 35.
        auto *label = new ui::Label(
            ui::Rect(40, kLineHeight * double(i) + 10, frame.width() - kContentPadding, 20), this);
        label->setBackgroundColor(ui::Color::clear());
        label->setTextColor(ui::Color::black());
        label->setFont(ui::Font::system(kFontSize));
        label->setTextAlignment(ui::TextAlignment::Left);
        label->setText(lines.at(i));
        _contentLArray.append(label);
    }
    // A new notice before the delay ends replaces the content and starts the delay again.
    _pendingHide.cancel();
    _pendingHide = sys::dispatchAfter(seconds, this, [this] { hidden(); });
}

void IMToast::hidden()
{
    releaseList();
    // Only takes the toast off the view; the instance stays for the next notice.
    removeFromSuperview();
}

QList<ui::Label *> IMToast::contentLArray() const
{
    QList<ui::Label *> labels;
    for (const QPointer<ui::Label> &label : _contentLArray) {
        if (label)
            labels.append(label);
    }
    return labels;
}
