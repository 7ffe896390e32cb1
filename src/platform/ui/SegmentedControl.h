// A row of segments with titles or images, one selected; a tap selects and sends value-changed.
#pragma once

#include "ui/Control.h"
#include "ui/Font.h"

#include <optional>

namespace ui {

class SegmentedControl : public Control {
    Q_OBJECT
public:
    static constexpr int kNoSegment = -1;

    explicit SegmentedControl(const QStringList &titles = {}, View *superview = nullptr);
    explicit SegmentedControl(const QList<Image> &images, View *superview = nullptr);

    int numberOfSegments() const { return int(_segments.size()); }
    void insertSegmentWithTitle(const QString &title, int index);
    void insertSegmentWithImage(const Image &image, int index);
    void removeSegmentAtIndex(int index);
    void removeAllSegments();
    QString titleForSegmentAtIndex(int index) const;
    void setTitle(const QString &title, int index);
    Image imageForSegmentAtIndex(int index) const;
    void setImage(const Image &image, int index);
    bool isEnabledForSegmentAtIndex(int index) const;
    void setEnabled(bool on, int index);
    double widthForSegmentAtIndex(int index) const;  // 0: shares the free width
    void setWidth(double width, int index);

    // kNoSegment for none; setting it from code sends no event (but selectedIndexChanged).
    int selectedSegmentIndex() const { return _selected; }
    void setSelectedSegmentIndex(int index);
    // Momentary segments spring back after a tap.
    bool isMomentary() const { return _momentary; }
    void setMomentary(bool on) { _momentary = on; }
    Font titleFont() const { return _font; }
    void setTitleFont(const Font &font);

    // The tint every segmented control made afterwards starts with (the app's appearance);
    // none: controls take their superview's tint.
    static void setAppearanceTintColor(const std::optional<Color> &color);
    static std::optional<Color> appearanceTintColor();

    Rect segmentRect(int index) const;
    int segmentAt(const Point &p) const;
    Size sizeThatFits(const Size &size) const override;
    void touchesEnded(const Touch &touch) override;

Q_SIGNALS:
    // Every change of the selected index, from code or from a tap, with the old and new value
    // (a momentary tap, which springs back, sends none).
    void selectedIndexChanged(int oldIndex, int newIndex);

protected:
    bool tapIsOwnAction() const override { return true; }
    void draw(QPainter &painter, const Rect &rect) override;

private:
    void changeSelection(int index);

    struct Segment {
        QString title;
        Image image;
        bool enabled = true;
        double width = 0;
    };
    QList<Segment> _segments;
    int _selected = kNoSegment;
    bool _momentary = false;
    Font _font = Font::system(13);
};

}  // namespace ui
