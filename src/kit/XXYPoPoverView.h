// A full-screen transparent view that shows a list of titles on a stretchable arrow picture
// below or above a point; it reports the picked row to its delegate and removes itself, and a
// touch that begins outside the list removes it too (reported as row -1).
#pragma once

#include "ui/ImageView.h"
#include "ui/IndexPath.h"
#include "ui/TableView.h"
#include "ui/View.h"

#include <QPointer>
#include <QStringList>

#include <optional>

class XXYPoPoverView;

class XXYPoPoverViewDelegate {
public:
    virtual ~XXYPoPoverViewDelegate() = default;
    // The row picked, or -1 with no view when the user touched outside the list.
    virtual void selectCellTypeid(int row, XXYPoPoverView *view) = 0;
};

class XXYPoPoverView : public ui::View,
                       private ui::TableViewDataSource,
                       private ui::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kArrowBelow = 1;  // the list below the point
    static constexpr int kArrowAbove = 2;  // the list above the point
    static inline const QString kCellIdentifier = QStringLiteral("identifier");
    static inline const QString kAboveImageName = QStringLiteral("PopoverbomArrowLeft.png");
    static inline const QString kBelowImageName = QStringLiteral("PopoverbomArrowTop.png");

    explicit XXYPoPoverView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);
    ~XXYPoPoverView() override;

    int popverArrow() const { return _popverArrow; }
    void setPopverArrow(int arrow) { _popverArrow = arrow; }
    // Kept weakly when it is a QObject.
    XXYPoPoverViewDelegate *delegate() const;
    void setDelegate(XXYPoPoverViewDelegate *delegate);
    QStringList typeArray() const { return _typeArray; }
    void setTypeArray(const QStringList &titles) { _typeArray = titles; }
    ui::TableView *tableView() const { return _tableView; }
    std::optional<ui::IndexPath> selectIndexPath() const { return _selectIndexPath; }
    void setSelectIndexPath(const std::optional<ui::IndexPath> &ip) { _selectIndexPath = ip; }
    double tableViewHeight() const { return _tableViewHeight; }
    QString bgImageName() const { return _bgImageName; }
    void setBgImageName(const QString &name) { _bgImageName = name; }
    double cellheight() const { return _cellheight; }
    ui::ImageView *backgroundImageView() const { return _imageView; }

    // Builds and fades in the list for the point; the caller then adds the view (made with
    // the screen's bounds) to the application window.
    void showView(const ui::Point &point);

    void touchesBegan(const ui::Touch &touch) override;

private:
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    void didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    void makeTable(const ui::Rect &frame);
    void close();

    int _popverArrow = 0;
    XXYPoPoverViewDelegate *_delegate = nullptr;
    QPointer<QObject> _delegateGuard;
    bool _delegateGuarded = false;
    QStringList _typeArray;
    QPointer<ui::TableView> _tableView;
    QPointer<ui::ImageView> _imageView;
    std::optional<ui::IndexPath> _selectIndexPath;
    double _tableViewHeight = 0;
    QString _bgImageName;
    double _cellheight = 0;
};
