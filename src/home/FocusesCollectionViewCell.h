// The home screen's broadcast ticker: one line of the platform's broadcasts at a time, the next
// one pushed in every 5 seconds, a tap reporting the one in view.
#pragma once

#include "home/HomeFocusModelProtocol.h"
#include "ui/CollectionView.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class FocusesCollectionViewCell;
class ZQTimer;
namespace ui {
class Control;
class ImageView;
class Label;
}  // namespace ui

using HomeFocusItem = std::shared_ptr<HomeFocusModelProtocol>;
using HomeFocusItemList = std::vector<HomeFocusItem>;

class FocusesCollectionViewCellDelegate {
public:
    virtual ~FocusesCollectionViewCellDelegate() = default;
    virtual void homeFocusesViewCell(FocusesCollectionViewCell *, const HomeFocusItem &model)
    {
        Q_UNUSED(model);
    }
};

class FocusesCollectionViewCell final : public ui::CollectionViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("FocusesCollectionViewCell");
    static inline const QString kLabel = QStringLiteral("广播");
    static constexpr double kTimeInterval = 5;
    static constexpr double kHeight = 40;

    explicit FocusesCollectionViewCell(const QString &reuseIdentifier = kReuseIdentifier);
    ~FocusesCollectionViewCell() override;

    // 40 when a list is given, 0.1 without one.
    static double hegihtForObjects(const std::optional<HomeFocusItemList> &objects);

    // The same items in the same order keep the ticker where it is.
    void setModels(const HomeFocusItemList &models);
    const HomeFocusItemList &models() const { return _models; }
    int displayIndex() const { return _displayIndex; }
    // The delegate is a QObject (the home screen), held weakly.
    void setDelegate(FocusesCollectionViewCellDelegate *delegate);
    // Null while fewer than two items run.
    const std::shared_ptr<ZQTimer> &timer() const { return _timer; }

    ui::View *contentContain() const { return _contentContain; }
    ui::Control *focusView() const { return _focusView; }
    ui::Label *titleLabel() const { return _titleLabel; }

    Q_INVOKABLE void timeFired();
    void clickTabAction();
    void layoutSubviews() override;

private:
    void updateFocusTitle(bool animated);

    HomeFocusItemList _models;
    int _displayIndex = -1;
    std::shared_ptr<ZQTimer> _timer;
    FocusesCollectionViewCellDelegate *_delegate = nullptr;
    QPointer<QObject> _delegateObject;
    ui::View *_contentContain = nullptr;
    ui::View *_whiteBackgroundView = nullptr;
    ui::ImageView *_focusImageView = nullptr;
    ui::View *_holder = nullptr;
    ui::Control *_focusView = nullptr;
    ui::Label *_titleLabel = nullptr;
};
