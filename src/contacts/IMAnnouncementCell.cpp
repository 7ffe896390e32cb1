/*
 * Shows a notice as a stack of one-line labels above a footer with author, date and delete link.
 * The constructor makes the footer labels once, while setMyCellMode replaces the line labels and
 * lays the footer out again for the row it is given. The text lines, the cell height and the right
 * to delete come from the row object, so the positions here must agree with its constants. A tap
 * on the delete link goes back to that row, which runs the deletion.
 */
#include "contacts/IMAnnouncementCell.h"

#include "contacts/IMAnnouncementCellMode.h"

#include "im/core/GroupDetail.h"

#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Text.h"

namespace {

constexpr double kFooterHeight = 15;

ui::Label *announcementFooterLabel(ui::View *parent)
{
    auto *label = new ui::Label(ui::Rect(), parent);
    label->setFont(ui::Font::system(IMAnnouncementCell::kFooterFontSize));
    label->setTextColor(ui::Color::hex(QStringLiteral("#6d6e6e")));
    return label;
}

}  // namespace

IMAnnouncementCell::IMAnnouncementCell(Style style, const QString &reuseIdentifier)
    : BaseModeCell(style, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    contentView()->setBackgroundColor(ui::Color::whiteColor());
    _authorNameLable = announcementFooterLabel(contentView());
    _releaseTimeLable = announcementFooterLabel(contentView());
    _deleteL = new IMUILable(ui::Rect(), contentView());
    _deleteL->setFont(ui::Font::system(kFooterFontSize));
    _deleteL->setTextColor(ui::Color::hex(QStringLiteral("#8cc8fd")));
    _deleteL->setTextAlignment(ui::TextAlignment::Center);
    _deleteL->setText(QStringLiteral("删除"));
    _deleteL->setUserInteractionEnabled(true);
    _deleteL->setDelegate(this);
}

IMAnnouncementCell::~IMAnnouncementCell() = default;

// Labels destroyed in the meantime are left out, so the result holds no null pointers.
QList<ui::Label *> IMAnnouncementCell::contentArray() const
{
    QList<ui::Label *> out;
    for (const QPointer<ui::Label> &label : _contentArray) {
        if (label)
            out << label;
    }
    return out;
}

void IMAnnouncementCell::setMyCellMode(const BaseCellModePtr &mode)
{
    // The base class goes first because cellMode() is read below to find the new row.
    BaseModeCell::setMyCellMode(mode);
    // The number of lines differs between rows, so the old labels are deleted rather than reused.
    // A label that is already gone reads as null here, and deleting null does nothing.
    for (const QPointer<ui::Label> &label : _contentArray)
        delete label.data();
    _contentArray.clear();
    // The cast gives null for a missing row or one of another type. The cell then stops here, with
    // its line labels already removed.
    auto row = std::dynamic_pointer_cast<IMAnnouncementCellMode>(cellMode());
    if (!row)
        return;
    // The row breaks its text at the screen's width less 30, which equals 2 * kMargin. Using the
    // same width here lets each line fit its label; change the two together.
    const double w = ui::Screen::size().width();
    const QStringList lines = row->contentArray();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        auto *label = new ui::Label(
            ui::Rect(kMargin, kMargin + IMAnnouncementCellMode::kLineStep * double(i),
                w - 2 * kMargin, 15),
            contentView());
        label->setFont(ui::Font::system(IMAnnouncementCellMode::kFontSize));
        label->setTextColor(ui::Color::hex(QStringLiteral("#3c3d3d")));
        label->setText(lines[i]);
        _contentArray << label;
    }

    // The footer from the right edge leftwards: delete link, date, author.
    const ui::Font font = ui::Font::system(kFooterFontSize);
    // Three lines make a cell of 3 * 20 + 50 = 110, so the footer starts at 80. The last line ends
    // at 15 + 40 + 15 = 70, which leaves a gap of 10 above the footer.
    const double y = row->getCellHeight() - 30;
    // Holds the right edge still free, and each visible part moves it left. On a screen 375 wide
    // it starts at 360; a delete link 56 wide moves it to 304, and a date 70 wide then spans 234
    // to 304 and leaves 219 for the author. A hidden part takes no room.
    double right = w - kMargin;
    _deleteL->setHidden(!row->ifCanDelete());
    if (row->ifCanDelete()) {
        // The extra 30 puts space on both sides of the centred word, which also widens the area
        // that takes the tap.
        const double width = ui::lineWidth(_deleteL->text(), font) + 30;
        right -= width;
        _deleteL->setFrame(ui::Rect(right, y, width, kFooterHeight));
    }
    const QString date = row->groupNotice() ? row->groupNotice()->create_date : QString();
    _releaseTimeLable->setHidden(date.isEmpty());
    if (!date.isEmpty()) {
        const double width = ui::lineWidth(date, font);
        _releaseTimeLable->setText(date);
        _releaseTimeLable->setFrame(ui::Rect(right - width, y, width, kFooterHeight));
        right -= width + kMargin;
    }
    const QString author = row->groupNotice() ? row->groupNotice()->creator : QString();
    _authorNameLable->setHidden(author.isEmpty());
    if (!author.isEmpty()) {
        const double width = ui::lineWidth(author, font);
        // A long author name is stopped at the left margin and gets the width that remains,
        // instead of running off the cell's left edge.
        const double x = std::max(kMargin, right - width);
        _authorNameLable->setText(author);
        _authorNameLable->setFrame(ui::Rect(x, y, right - x, kFooterHeight));
    }
}

void IMAnnouncementCell::userHitLable(IMUILable *label)
{
    Q_UNUSED(label);
    // The row is looked up at the time of the tap, so a reused cell deletes the notice it shows
    // now, not an earlier one.
    if (auto row = std::dynamic_pointer_cast<IMAnnouncementCellMode>(cellMode()))
        row->deleteAnnouncement();
}
