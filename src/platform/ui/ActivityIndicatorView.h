// The spinning wheel of twelve spokes shown while something loads.
#pragma once

#include "ui/View.h"

#include <memory>

namespace sys {
class Timer;
}

namespace ui {

class ActivityIndicatorView : public View {
    Q_OBJECT
public:
    enum class Style { WhiteLarge, White, Gray };

    explicit ActivityIndicatorView(Style style = Style::White, View *superview = nullptr);
    ~ActivityIndicatorView() override;

    Style style() const { return _style; }
    void setStyle(Style style);
    Color color() const { return _color; }
    void setColor(const Color &c);
    // Hidden while stopped unless told otherwise.
    bool hidesWhenStopped() const { return _hidesWhenStopped; }
    void setHidesWhenStopped(bool on);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return _timer != nullptr; }
    // The spoke drawn brightest now (advances twelve times a second on the clock).
    int phase() const { return _phase; }

    Size sizeThatFits(const Size &size) const override;

protected:
    void draw(QPainter &painter, const Rect &rect) override;

private:
    Style _style;
    Color _color;
    bool _hidesWhenStopped = true;
    int _phase = 0;
    std::shared_ptr<sys::Timer> _timer;
};

}  // namespace ui
