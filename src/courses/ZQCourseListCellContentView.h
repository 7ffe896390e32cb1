// One class course drawn: the cover with the status text under it, the class name, the
// course-type name, the type text, the price, a rule and the sign-up figures, with a "more"
// button in the bottom right corner (the sign-up list's header moves the price down instead).
#pragma once

#include "api/ZQCourseModel.h"
#include "framework/AsynImageView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <QPointer>
#include <QUrl>

class ZQCourseListCellContentView final : public ui::View {
    Q_OBJECT
public:
    static inline const QString kApplyInfoFormat = QStringLiteral("%ld人已报  %ld个名额");
    static inline const QString kMoreImage = QStringLiteral("ic_more_options_black");
    static constexpr double kOneLineHeight = 124;
    static constexpr double kTwoLineHeight = 136;
    // The class name's width is the screen's minus this.
    static constexpr double kTitleInset = 140;

    explicit ZQCourseListCellContentView(ui::View *superview = nullptr);
    ~ZQCourseListCellContentView() override;

    // 124 when the class name fits on one line, 136 when it needs two.
    static double heightForData(const ZQCourseModelPtr &model);
    // The cover's address on the image server at the size it is drawn; empty without one.
    static QUrl pictureAddress(const ZQCourseModelPtr &model);

    ZQCourseModelPtr model() const { return _model; }
    // Keeps the record and redraws everything.
    void setModel(const ZQCourseModelPtr &model);
    void updateInfo();
    void updateStatusLabel();
    void updateCourseTypeLabel();
    // The price goes down to the sign-up figures' line and the "more" button hides for good.
    void updatePriceLocation();

    AsynImageView *picView() const { return _picView; }
    ui::Label *statusLabel() const { return _statusLabel; }
    ui::Label *titleLabel() const { return _titleLabel; }
    ui::Label *courseNameLabel() const { return _courseNameLabel; }
    ui::Label *courseTypeLabel() const { return _courseTypeLabel; }
    ui::Label *priceLabel() const { return _priceLabel; }
    ui::View *lineLabel() const { return _lineLabel; }
    ui::Label *applyInfoLabel() const { return _applyInfoLabel; }
    ui::Button *moreBtn() const { return _moreBtn; }

    void layoutSubviews() override;

private:
    ZQCourseModelPtr _model;
    bool _priceMoved = false;
    QPointer<AsynImageView> _picView;
    QPointer<ui::Label> _statusLabel;
    QPointer<ui::Label> _titleLabel;
    QPointer<ui::Label> _courseNameLabel;
    QPointer<ui::Label> _courseTypeLabel;
    QPointer<ui::Label> _priceLabel;
    QPointer<ui::View> _lineLabel;
    QPointer<ui::Label> _applyInfoLabel;
    QPointer<ui::Button> _moreBtn;
};
