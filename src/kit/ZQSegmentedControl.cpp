/*
 * Gives a segmented control a fixed height and border, and titles drawn as images. The public
 * constructors and the layout-file path all end in initBase, which clears both title lists, so
 * titles have to be set after it. setAttributedTitle stores a normal and a selected title per
 * segment and draws one of them at once. Later index changes arrive through the
 * selectedIndexChanged connection, which redraws the segment left and the segment entered from
 * those lists.
 */
#include "kit/ZQSegmentedControl.h"

#include "framework/UIImagenuvo.h"

ZQSegmentedControl::ZQSegmentedControl(const QStringList &items, ui::View *superview)
    : ui::SegmentedControl(items, superview)
{
    initBase();
}

ZQSegmentedControl::ZQSegmentedControl(
    const ui::Rect &frame, const QStringList &items, ui::View *superview)
    : ui::SegmentedControl(items, superview)
{
    // Comes before initBase, which reads the frame back and keeps all but its height: (10, 20,
    // 300, 44) becomes (10, 20, 300, 29).
    setFrame(frame);
    initBase();
}

// Skips initBase; viewLoadFromNib reaches it through awakeFromNib once the titles and frame are
// in.
ZQSegmentedControl::ZQSegmentedControl(NibTag) : ui::SegmentedControl(QStringList{}, nullptr) { }

ZQSegmentedControl::~ZQSegmentedControl() = default;

void ZQSegmentedControl::initBase()
{
    const ui::Rect f = frame();
    setFrame(ui::Rect(f.x(), f.y(), f.width(), kHeight));
    _attributedTitles.clear();
    _selectedTitles.clear();
    // initBase can run again through awakeFromNib; without this flag each run would add another
    // connection and repeat the redraws.
    if (!_observing) {
        // The connection ends with the control, as the observation did.
        connect(this, &ui::SegmentedControl::selectedIndexChanged, this,
            [this](int oldIndex, int newIndex) { selectionChanged(oldIndex, newIndex); });
        _observing = true;
    }
    setBorderWidth(1);
    setBorderColor(ui::Color::rgb(252, 126, 35));
    setCornerRadius(4);
    setClipsToBounds(true);
}

void ZQSegmentedControl::viewLoadFromNib(const sys::Value &params)
{
    if (const sys::ArrayPtr items = params[QStringLiteral("items")].array())
        for (int i = 0; i < int(items->count()); ++i)
            insertSegmentWithTitle(items->at(i).toString(), i);
    const sys::Value f = params[QStringLiteral("frame")];
    // An entry without exactly four numbers is ignored and the present frame stays.
    if (const sys::ArrayPtr a = f.array(); a && a->count() == 4)
        setFrame(ui::Rect(
            f.at(0).toDouble(), f.at(1).toDouble(), f.at(2).toDouble(), f.at(3).toDouble()));
    awakeFromNib();
}

void ZQSegmentedControl::awakeFromNib()
{
    initBase();
}

void ZQSegmentedControl::registerNib()
{
    nibLoader::registerNib(kNibName, [](nibLoader *) { return new ZQSegmentedControl(NibTag{}); });
}

void ZQSegmentedControl::setAttributedTitle(
    const ui::AttributedString &title, const ui::AttributedString &selectedTitle, int index)
{
    if (index < 0)
        return;
    // With two titles stored, index 1 replaces the second and index 2 appends a third.
    if (index < _attributedTitles.size())
        _attributedTitles[index] = title;
    else
        _attributedTitles.insert(std::min<qsizetype>(index, _attributedTitles.size()), title);
    if (index < _selectedTitles.size())
        _selectedTitles[index] = selectedTitle;
    else
        _selectedTitles.insert(std::min<qsizetype>(index, _selectedTitles.size()), selectedTitle);
    setImage(titleImage(index == selectedSegmentIndex() ? selectedTitle : title, index), index);
}

float ZQSegmentedControl::segmentedWidthWithIndex(int index) const
{
    const double own = widthForSegmentAtIndex(index);
    if (own > 0)
        return float(own);
    // Without a width of its own a segment gets an equal share, so 300 points over 4 segments give
    // 75; the test avoids dividing by zero.
    return numberOfSegments() > 0 ? float(width() / numberOfSegments()) : 0.0f;
}

ui::Image ZQSegmentedControl::titleImage(const ui::AttributedString &title, int index) const
{
    return UIImagenuvo::imageFromAttributtedText(
        title, ui::Size(segmentedWidthWithIndex(index), height()));
}

void ZQSegmentedControl::selectionChanged(int oldIndex, int newIndex)
{
    // Either index may lie outside the lists, as for a segment with no attributed title; that side
    // is then left as it is.
    if (oldIndex >= 0 && oldIndex < _attributedTitles.size())
        setImage(titleImage(_attributedTitles[oldIndex], oldIndex), oldIndex);
    if (newIndex >= 0 && newIndex < _selectedTitles.size())
        setImage(titleImage(_selectedTitles[newIndex], newIndex), newIndex);
}
