// One row of the SMS centre's history: the entry's title and time at the left, its count or the
// state of a sending task at the right, and for a finished task the refused and charged counts.
#pragma once

#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "wallet/ZQSMSServiceModel.h"

#include <QPointer>

#include <memory>

class ZQSMSServiceCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("ZQSMSServiceCell");
    static inline const QString kAddedFormat = QStringLiteral("+%@条");
    static inline const QString kSendingText = QStringLiteral("发送中");
    static inline const QString kSentFormat = QStringLiteral("发送人数:%@");
    static inline const QString kRefusedFormat = QStringLiteral("拒收人数:%@");
    static inline const QString kChargedText = QStringLiteral("实扣短信条数:");
    static inline const QString kFailedText = QStringLiteral("发送失败");
    static constexpr double kMargin = 15;
    static constexpr double kFontSize = 13;
    static constexpr double kBaselineOffset = 5;

    explicit ZQSMSServiceCell(Style style = Style::Default, const QString &reuseIdentifier = {});

    // Held weakly: the record belongs to the screen's list.
    std::shared_ptr<ZQSMSServiceModel> model() const { return _model.lock(); }
    void setModel(const std::shared_ptr<ZQSMSServiceModel> &model);
    // A finished sending task, the only row with the refused and charged counts.
    [[nodiscard]] bool isShowDetailInfo() const;

    ui::Label *nameLabel() const { return _nameLabel; }
    ui::Label *timeLabel() const { return _timeLabel; }
    ui::View *statusView() const { return _statusView; }
    ui::Label *statusLabel() const { return _statusLabel; }
    ui::Label *refuseLabel() const { return _refuseLabel; }
    ui::Label *receiveLabel() const { return _receiveLabel; }

    void setupViews();
    void showCorrectUI();
    void prepareForReuse() override;

    void layoutSubviews() override;
    // The content's height at the width: the status column's bottom for a finished task, the
    // time's otherwise, and the margin below.
    ui::Size sizeThatFits(const ui::Size &size) const override;

private:
    // Frames for a width; answers the height of the content.
    double placeViews(double width) const;

    std::weak_ptr<ZQSMSServiceModel> _model;
    QPointer<ui::Label> _nameLabel;
    QPointer<ui::Label> _timeLabel;
    QPointer<ui::View> _statusView;
    QPointer<ui::Label> _statusLabel;
    QPointer<ui::Label> _refuseLabel;
    QPointer<ui::Label> _receiveLabel;
};
