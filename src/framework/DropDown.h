// A short white list that opens directly below (or above) a control, as wide as the control,
// over a transparent layer covering the rest of the host: a tap on a row reports the row's
// value and index and closes the list, a tap anywhere else only closes it. The caller owns the
// drop-down (in a QPointer: while open the host holds it); it may be opened again after it
// closed.
#pragma once

#include "sys/Value.h"
#include "ui/Font.h"
#include "ui/IndexPath.h"
#include "ui/TableView.h"
#include "ui/Text.h"
#include "ui/View.h"

#include <QPointer>
#include <QStringList>

#include <functional>

class DropDown final : public ui::View,
                       public ui::TableViewDataSource,
                       public ui::TableViewDelegate {
    Q_OBJECT
public:
    using SelectedContentBlock = std::function<void(const sys::Value &value, int index)>;
    using DissmissBlock = std::function<void()>;

    DropDown();
    explicit DropDown(const ui::Rect &frame);
    ~DropDown() override;

    // Opens the list under or over `view` inside `host`, `width` wide, rows `height` high.
    void showDropDown(ui::View *view, ui::View *host, double height, double width,
        const QStringList &arr, const SelectedContentBlock &selectedContentBlock,
        const DissmissBlock &dissmissBlock);
    // As wide as the control.
    void showDropDown(ui::View *view, ui::View *host, double height, const QStringList &arr,
        const SelectedContentBlock &selectedContentBlock, const DissmissBlock &dissmissBlock);
    // In the control's superview.
    void showDropDown(ui::View *view, double height, const QStringList &arr,
        const SelectedContentBlock &selectedContentBlock, const DissmissBlock &dissmissBlock);
    void hideDropDown();

    bool isopen() const { return _isopen; }
    void setIsopen(bool isopen) { _isopen = isopen; }
    // The control the list last opened from.
    ui::View *view() const { return _view; }
    ui::View *contentView() const { return _contentView; }
    ui::TableView *table() const { return _table; }
    QStringList list() const { return _list; }
    // Values reported instead of the texts, one per row; nil for none.
    sys::ArrayPtr data() const { return _data; }
    void setData(const sys::ArrayPtr &data) { _data = data; }
    float height() const { return _height; }
    // 1 opens downward, below the control; any other value upward.
    qint32 dirction() const { return _dirction; }
    void setDirction(qint32 dirction) { _dirction = dirction; }
    int maxRow() const { return _maxRow; }
    void setMaxRow(int maxRow) { _maxRow = maxRow; }
    ui::TextAlignment textAlignment() const { return _textAlignment; }
    void setTextAlignment(ui::TextAlignment alignment) { _textAlignment = alignment; }
    ui::Font textFont() const { return _textFont; }
    void setTextFont(const ui::Font &font) { _textFont = font; }
    // The current choice as a row number in text form; null or empty for none.
    QString defaultIndex() const { return _defaultIndex; }
    void setDefaultIndex(const QString &index) { _defaultIndex = index; }
    bool needArrow() const { return _needArrow; }
    void setNeedArrow(bool needArrow) { _needArrow = needArrow; }
    SelectedContentBlock selectedContentBlock() const { return _selectedContentBlock; }
    void setSelectedContentBlock(const SelectedContentBlock &block)
    {
        _selectedContentBlock = block;
    }
    DissmissBlock dissmissBlock() const { return _dissmissBlock; }
    void setDissmissBlock(const DissmissBlock &block) { _dissmissBlock = block; }
    // The transparent layer under the list whose tap closes it.
    ui::View *tapCatcher() const { return _tapCatcher; }

    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    void willDisplayCell(ui::TableView *, ui::TableViewCell *cell, const ui::IndexPath &) override;
    void didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;

    static constexpr const char *kCellIdentifier = "Cell";
    static constexpr int kCheckMarkTag = 12343;
    static constexpr double kAnimationDuration = 0.25;
    static constexpr double kClosedScale = 0.95;

private:
    void setUpView();

    bool _isopen = false;
    QPointer<ui::View> _view;
    ui::View *_tapCatcher = nullptr;
    ui::View *_contentView = nullptr;
    ui::TableView *_table = nullptr;
    QStringList _list;
    sys::ArrayPtr _data;
    float _height = 0;
    qint32 _dirction = 1;
    int _maxRow = 5;
    ui::TextAlignment _textAlignment = ui::TextAlignment::Center;
    ui::Font _textFont = ui::Font::system(13);
    QString _defaultIndex;
    bool _needArrow = false;
    SelectedContentBlock _selectedContentBlock;
    DissmissBlock _dissmissBlock;
};
