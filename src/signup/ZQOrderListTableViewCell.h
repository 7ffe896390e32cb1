// One row of the order search list: student, time and status; the course picture with the
// class, the course and the remark; the course kind, the quantity and the amount.
#pragma once

#include "api/ZQOrderModel.h"
#include "framework/AsynImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/Text.h"

#include <QPointer>

class ZQOrderListTableViewCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("ZQOrderListTableViewCell");
    static constexpr double kPlainHeight = 150;
    static constexpr double kOneLineRemarkHeight = 186;
    static constexpr double kTwoLineRemarkHeight = 196;
    // A remark measured up to this height counts as one line.
    static constexpr double kOneLineRemarkLimit = 30;
    // The remark is measured at the screen width less this.
    static constexpr double kRemarkWidthInset = 80;
    static constexpr double kPictureWidth = 60;
    static constexpr double kPictureHeight = 40;

    explicit ZQOrderListTableViewCell(const QString &reuseIdentifier = kReuseIdentifier);
    ~ZQOrderListTableViewCell() override;

    ZQOrderModelPtr model() const { return _model; }
    void setModel(const ZQOrderModelPtr &model);
    void updateInfo();
    void updateStatusLabel();
    void updateCourseTypeLabel();

    // The row height of a model: 150 without a remark, else 186 or 196 by its wrapped height.
    static double heightForData(const ZQOrderModelPtr &model);
    // The picture's address at the screen scale (whole pixels), none without a picture.
    static QString pictureUrl(const QString &coursePictureUrl, double scale);
    // "1对1" or "班课", then "直播" or "线下".
    static QString courseTypeText(qint64 courseType, qint64 courseWay);
    // "金额：￥" and the amount, whose last three characters are small like the caption; an
    // amount of fewer than three characters is set large as a whole.
    static ui::AttributedString amountText(const QString &realIncome);

    ui::Label *nameLabel() const { return _nameLabel; }
    ui::Label *timeLabel() const { return _timeLabel; }
    ui::Label *statusLabel() const { return _statusLabel; }
    ui::Label *titleLabel() const { return _titleLabel; }
    ui::Label *courseLabel() const { return _courseLabel; }
    ui::Label *remarkLabel() const { return _remarkLabel; }
    ui::Label *courseTypeLabel() const { return _courseTypeLabel; }
    ui::Label *countLabel() const { return _countLabel; }
    ui::Label *amountLabel() const { return _amountLabel; }
    AsynImageView *pictureView() const { return _pictureView; }

    void layoutSubviews() override;

private:
    ZQOrderModelPtr _model;
    QPointer<ui::Label> _nameLabel;
    QPointer<ui::Label> _timeLabel;
    QPointer<ui::Label> _statusLabel;
    QPointer<ui::View> _topLine;
    QPointer<AsynImageView> _pictureView;
    QPointer<ui::Label> _titleLabel;
    QPointer<ui::Label> _courseLabel;
    QPointer<ui::Label> _remarkLabel;
    QPointer<ui::View> _bottomLine;
    QPointer<ui::Label> _courseTypeLabel;
    QPointer<ui::Label> _countLabel;
    QPointer<ui::Label> _amountLabel;
    QPointer<ui::View> _bottomStrip;
};
