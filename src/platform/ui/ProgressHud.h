// The progress and toast overlay: a dark panel centred over a view or a window with a spinner,
// a progress ring, a custom view or only text, and labels; shows, hides (after a delay, not
// before its minimum show time) and can be found on its view again.
#pragma once

#include "ui/Font.h"
#include "ui/View.h"

#include <functional>
#include <memory>

namespace sys {
class Timer;
}

namespace ui {

class ActivityIndicatorView;
class CircularProgressView;
class Label;

class ProgressHud : public View {
    Q_OBJECT
public:
    enum class Mode { Indeterminate, Determinate, CustomView, Text };

    // Covers `view`'s bounds (added to it); hidden until shown.
    explicit ProgressHud(View *view);
    ~ProgressHud() override;

    // Makes an overlay on the view and shows it.
    static ProgressHud *showHudAddedTo(View *view, bool animated);
    // The most recently added overlay among the view's subviews.
    static ProgressHud *hudForView(View *view);
    static QList<ProgressHud *> allHudsForView(View *view);
    // Hides the most recent overlay of the view (removed when hidden); false when none.
    static bool hideHudForView(View *view, bool animated);

    Mode mode() const { return _mode; }
    void setMode(Mode mode);
    QString labelText() const { return _labelText; }
    void setLabelText(const QString &text);
    QString detailsLabelText() const { return _detailsText; }
    void setDetailsLabelText(const QString &text);
    Font labelFont() const { return _labelFont; }
    void setLabelFont(const Font &font);
    Font detailsLabelFont() const { return _detailsFont; }
    void setDetailsLabelFont(const Font &font);
    Color labelColor() const { return _labelColor; }
    void setLabelColor(const Color &c);
    // Replaces the spinner in custom-view mode; owned by the overlay (a replaced one is deleted).
    View *customView() const { return _customView; }
    void setCustomView(View *view);
    double progress() const { return _progress; }
    void setProgress(double progress);

    // The panel's looks and place.
    double opacity() const { return _opacity; }
    void setOpacity(double opacity);
    Color panelColor() const { return _panelColor; }
    void setPanelColor(const Color &c);
    double margin() const { return _margin; }
    void setMargin(double margin);
    double xOffset() const { return _xOffset; }
    void setXOffset(double offset);
    double yOffset() const { return _yOffset; }
    void setYOffset(double offset);
    Size minSize() const { return _minSize; }
    void setMinSize(const Size &size);
    bool isSquare() const { return _square; }
    void setSquare(bool on);
    double cornerRadius() const { return _panelRadius; }
    void setCornerRadius(double r);
    bool dimBackground() const { return _dim; }
    void setDimBackground(bool on);
    // Whether touches stop at the overlay (user interaction on, the default) or pass through to
    // the views under it is the view's user-interaction flag.

    // A hide asked for sooner than this after the show waits until then.
    double minShowTime() const { return _minShowTime; }
    void setMinShowTime(double seconds) { _minShowTime = seconds; }
    bool removeFromSuperViewOnHide() const { return _removeOnHide; }
    void setRemoveFromSuperViewOnHide(bool on) { _removeOnHide = on; }
    // Runs after each hide ends, while `context` lives.
    void setCompletion(QObject *context, std::function<void()> completion);

    void show(bool animated);
    void hide(bool animated);
    void hide(bool animated, double afterDelay);
    // Shown and not hidden since.
    bool isShowing() const { return _showing; }
    Rect panelRect() const { return _panel; }
    Label *label() const { return _label; }
    Label *detailsLabel() const { return _details; }

    void layoutSubviews() override;
    View *hitTest(const Point &p) override;

protected:
    void draw(QPainter &painter, const Rect &rect) override;

private:
    void updateIndicator();
    void finishHide(bool animated);
    void cancelDelayedHide();

    Mode _mode = Mode::Indeterminate;
    QString _labelText;
    QString _detailsText;
    Font _labelFont = Font::bold(16);
    Font _detailsFont = Font::bold(12);
    Color _labelColor = Color::whiteColor();
    QPointer<View> _customView;
    double _progress = 0;
    double _opacity = 0.8;
    Color _panelColor = Color::black();
    double _margin = 20;
    double _xOffset = 0;
    double _yOffset = 0;
    Size _minSize{0, 0};
    bool _square = false;
    double _panelRadius = 10;
    bool _dim = false;
    double _minShowTime = 0;
    bool _removeOnHide = false;
    QPointer<QObject> _completionContext;
    std::function<void()> _completion;
    bool _showing = false;
    double _shownAt = 0;
    quint64 _generation = 0;
    std::shared_ptr<sys::Timer> _delayedHide;
    ActivityIndicatorView *_spinner = nullptr;
    CircularProgressView *_ring = nullptr;
    Label *_label = nullptr;
    Label *_details = nullptr;
    Rect _panel;
};

}  // namespace ui
