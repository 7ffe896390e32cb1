// A search bar: a rounded search field over a background image or bar tint, with a placeholder,
// an optional cancel button and a delegate; text changes and button taps are also signals, so a
// search display can follow the bar while its owner keeps the delegate.
#pragma once

#include "ui/Image.h"
#include "ui/View.h"

#include <QPointer>

#include <optional>

namespace ui {

class Button;
class SearchBar;
class TextField;

// Optional answers of a search bar's owner.
class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar *bar) { return bar != nullptr; }
    virtual void searchBarTextDidBeginEditing(SearchBar *bar) { Q_UNUSED(bar); }
    virtual void searchBarTextDidEndEditing(SearchBar *bar) { Q_UNUSED(bar); }
    virtual void textDidChange(SearchBar *bar, const QString &text)
    {
        Q_UNUSED(bar);
        Q_UNUSED(text);
    }
    virtual void searchBarSearchButtonClicked(SearchBar *bar) { Q_UNUSED(bar); }
    virtual void searchBarCancelButtonClicked(SearchBar *bar) { Q_UNUSED(bar); }
};

class SearchBar : public View {
    Q_OBJECT
public:
    static constexpr double kDefaultHeight = 44;

    explicit SearchBar(const Rect &frame = Rect(), View *superview = nullptr);
    ~SearchBar() override;

    QString text() const;
    // From code: no delegate call and no signal, as on the platform.
    void setText(const QString &text);
    QString placeholder() const;
    void setPlaceholder(const QString &text);

    // The fill behind the field when there is no background image; none: the platform grey.
    std::optional<Color> barTintColor() const { return _barTint; }
    void setBarTintColor(const std::optional<Color> &color);
    Image backgroundImage() const { return _background; }
    void setBackgroundImage(const Image &image);
    // The field's own background (drawn stretched over the field); only the normal state is
    // kept apart, the others fall back to it.
    Image searchFieldBackgroundImage(int state = 0) const;
    void setSearchFieldBackgroundImage(const Image &image, int state = 0);

    bool showsCancelButton() const { return _showsCancel; }
    void setShowsCancelButton(bool shows);
    Button *cancelButton() const { return _cancel; }
    TextField *searchField() const { return _field; }

    SearchBarDelegate *delegate() const { return _delegate; }
    void setDelegate(SearchBarDelegate *delegate) { _delegate = delegate; }

    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const override;

    void layoutSubviews() override;
    void tintColorDidChange() override;

Q_SIGNALS:
    void textChanged(const QString &text);
    void searchButtonClicked();
    void cancelButtonClicked();
    void editingBegan();
    void editingEnded();

protected:
    void draw(QPainter &painter, const Rect &rect) override;

private:
    class FieldDelegate;
    void fieldChanged();
    void cancelTapped();

    TextField *_field = nullptr;
    Button *_cancel = nullptr;
    View *_glass = nullptr;
    std::unique_ptr<FieldDelegate> _fieldDelegate;
    SearchBarDelegate *_delegate = nullptr;
    std::optional<Color> _barTint;
    Image _background;
    Image _fieldBackground;
    bool _showsCancel = false;
};

}  // namespace ui
