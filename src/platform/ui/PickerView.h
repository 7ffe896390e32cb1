// A picker of spinning wheels: components of rows from a data source, titles or views from a
// delegate, a drag or a tap selects, and the selected row sits between two lines in the middle.
#pragma once

#include "ui/Font.h"
#include "ui/View.h"

namespace ui {

class PickerView;
class PickerColumn;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(PickerView *picker) = 0;
    virtual int numberOfRowsInComponent(PickerView *picker, int component) = 0;
};

// Optional answers of a picker's delegate: a view wins over an attributed title over a title.
class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    // A width below 0 shares the free width evenly.
    virtual double widthForComponent(PickerView *picker, int component);
    // 0 uses the picker's default row height.
    virtual double rowHeightForComponent(PickerView *picker, int component);
    virtual QString titleForRow(PickerView *picker, int row, int component);
    // A new view for the row (owned by the picker from then on); `reusing` is the view that
    // showed the row before a reload, which may be returned again.
    virtual View *viewForRow(PickerView *picker, int row, int component, View *reusing);
    virtual void didSelectRow(PickerView *picker, int row, int component);
};

class PickerView : public View {
    Q_OBJECT
public:
    static constexpr double kDefaultHeight = 216;
    static constexpr double kDefaultRowHeight = 32;

    explicit PickerView(const Rect &frame = Rect(), View *superview = nullptr);

    PickerViewDataSource *dataSource() const { return _dataSource; }
    void setDataSource(PickerViewDataSource *dataSource);
    PickerViewDelegate *delegate() const { return _delegate; }
    void setDelegate(PickerViewDelegate *delegate);

    int numberOfComponents() const { return int(_columns.size()); }
    int numberOfRowsInComponent(int component) const;
    Size rowSizeForComponent(int component) const;
    // -1 when the component has no rows.
    int selectedRowInComponent(int component) const;
    // Selects from code: the delegate is not told.
    void selectRow(int row, int component, bool animated = false);
    void reloadAllComponents();
    void reloadComponent(int component);
    // The view showing a row, if the delegate gave views.
    View *viewForRow(int row, int component) const;
    bool showsSelectionIndicator() const { return _showsIndicator; }
    void setShowsSelectionIndicator(bool on);
    Font font() const { return _font; }
    void setFont(const Font &font);

    Size sizeThatFits(const Size &size) const override;
    void layoutSubviews() override;

protected:
    void draw(QPainter &painter, const Rect &rect) override;

private:
    friend class PickerColumn;
    void rebuild();
    void userSelected(int component, int row);

    PickerViewDataSource *_dataSource = nullptr;
    PickerViewDelegate *_delegate = nullptr;
    QList<PickerColumn *> _columns;
    bool _showsIndicator = true;
    Font _font = Font::system(21);
};

}  // namespace ui
