// The order detail's order block: the header with "查看备注", the course band with picture,
// price, title, count and course type, the price rows, and the lesson consumption, order number
// (with "复制") and creation time. Filled from `dic` at layout time.
#pragma once

#include "framework/AsynImageView.h"
#include "sys/Value.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <QPointer>

class ZQOrderInfoView final : public ui::View {
    Q_OBJECT
public:
    static constexpr double kHeight = 364;
    static inline const QString kCopiedText = QStringLiteral("复制成功");

    explicit ZQOrderInfoView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);
    ~ZQOrderInfoView() override;

    sys::Value dic() const { return _dic; }
    // Keeps the detail and lays the block out again.
    void setDic(const sys::Value &dic);

    ui::Button *seeReMarks() const { return _seeReMarks; }
    ui::Button *copyButton() const { return _copyButton; }
    AsynImageView *pictureView() const { return _pictureView; }
    // Every label, for tests and pictures: title, price, count, course type, the price rows'
    // titles and values, and the four lines.
    QList<ui::Label *> labels() const;

    // A header button styled as "查看备注" (90 x 40, orange, grey when disabled).
    static ui::Button *makeRemarkButton(const QString &title, ui::View *parent);
    // The header band's caption (15 pt) at x 15.
    static ui::Label *makeHeaderLabel(const QString &title, ui::View *parent);

    // "复制": the order number (empty when there is none) to the pasteboard.
    void copyAction();

    void layoutSubviews() override;

private:
    ui::Label *labelWithFont(const ui::Font &font, const ui::Color &color);
    QString text(const char *key) const;
    // The texts and the picture from `dic`; the frames wait for the layout.
    void fillTexts();

    sys::Value _dic;
    QPointer<ui::View> _courseBand;
    QPointer<ui::Button> _seeReMarks;
    QPointer<ui::Button> _copyButton;
    QPointer<AsynImageView> _pictureView;
    QPointer<ui::Label> _headerLabel;
    QPointer<ui::Label> _priceLabel;
    QPointer<ui::Label> _titleLabel;
    QPointer<ui::Label> _countLabel;
    QPointer<ui::Label> _typeLabel;
    QList<QPointer<ui::Label>> _rowTitles;
    QList<QPointer<ui::Label>> _rowValues;
    QPointer<ui::View> _line;
    QList<QPointer<ui::Label>> _lines;
};
