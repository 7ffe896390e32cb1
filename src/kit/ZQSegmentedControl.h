// The app's segmented control: 29 points high with an orange rounded border; a segment can show
// an image drawn from an attributed title, one for the normal and one for the selected state,
// swapped whenever the selected index changes (from code or from a tap).
#pragma once

#include "framework/nibLoader.h"

#include "ui/SegmentedControl.h"
#include "ui/Text.h"

#include <QList>

class ZQSegmentedControl : public ui::SegmentedControl, public NibLoadable {
    Q_OBJECT
public:
    static constexpr double kHeight = 29;
    // Under this name nibLoader makes one from "frame" ([x, y, w, h]) and "items" (titles).
    static inline const QString kNibName = QStringLiteral("ZQSegmentedControl");

    // The screens' way of making one (initWithItems:); the frame's height becomes 29.
    explicit ZQSegmentedControl(const QStringList &items = {}, ui::View *superview = nullptr);
    ZQSegmentedControl(const ui::Rect &frame, const QStringList &items, ui::View *superview);
    ~ZQSegmentedControl() override;

    QList<ui::AttributedString> attributedTitles() const { return _attributedTitles; }
    QList<ui::AttributedString> selectedAttributedTitles() const { return _selectedTitles; }

    // Callers give the indexes in order, so an index is at most one past the end.
    void setAttributedTitle(
        const ui::AttributedString &title, const ui::AttributedString &selectedTitle, int index);
    float segmentedWidthWithIndex(int index) const;

    // Loading from a layout file: the frame and titles it gives, then the set-up.
    void viewLoadFromNib(const sys::Value &params) override;
    void awakeFromNib();
    static void registerNib();

private:
    struct NibTag { };
    ZQSegmentedControl(NibTag);
    void initBase();
    void selectionChanged(int oldIndex, int newIndex);
    ui::Image titleImage(const ui::AttributedString &title, int index) const;

    QList<ui::AttributedString> _attributedTitles;
    QList<ui::AttributedString> _selectedTitles;
    bool _observing = false;
};
