// The one-off platform-change notice over the whole screen, in a window of its own above the
// app: the server's points and QR rows in a table under a fixed heading, a "不再提示" box that is
// stored each time it is toggled, and "知道了", the only way to close it.
#pragma once

#include "sys/Value.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

#include <QPointer>

class AsynImageView;
namespace ui {
class Button;
class Font;
class Label;
class Window;
}  // namespace ui

// A text row of the notice: a heading ("title" true) or a point.
class ZQOfflineHomeNoticeViewCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("ZQOfflineHomeNoticeViewCell");
    explicit ZQOfflineHomeNoticeViewCell(const QString &reuseIdentifier = kReuseIdentifier);
    void setDic(const sys::DictionaryPtr &dic);
    const sys::DictionaryPtr &dic() const { return _dic; }
    ui::Label *content() const { return _content; }
    static double heightWithDic(const sys::DictionaryPtr &dic);
    void layoutSubviews() override;

private:
    void updateInfo();
    sys::DictionaryPtr _dic;
    ui::Label *_content = nullptr;
};

// A QR row: the server's picture and the line under it.
class ZQOfflineHomeQRImageViewCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("ZQOfflineHomeQRImageViewCell");
    static inline const QString kCaption = QStringLiteral("打开微信，扫码试用Lumen");
    static constexpr double kHeight = 155;
    explicit ZQOfflineHomeQRImageViewCell(const QString &reuseIdentifier = kReuseIdentifier);
    void setQRViewURL(const QString &url);
    const QString &QRViewURL() const { return _QRViewURL; }
    AsynImageView *QRView() const { return _QRView; }
    ui::Label *content() const { return _content; }
    void layoutSubviews() override;

private:
    QString _QRViewURL;
    AsynImageView *_QRView = nullptr;
    ui::Label *_content = nullptr;
};

class ZQOfflineHomeNoticeView final : public ui::View,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kShowKey = QStringLiteral("offlineNoticeShow");
    static inline const QString kQRCodeRow = QStringLiteral("qrcode");
    static inline const QString kTitle
        = QStringLiteral("“Lumen”新产品试用及Orbilo平台调整重要通知");
    static inline const QString kNoticeTitle = QStringLiteral(" 不再提示");
    static inline const QString kSureTitle = QStringLiteral("知道了");
    static inline const QString kSignature = QStringLiteral("Orbilo平台");
    static inline const QString kDate = QStringLiteral("2018年3月15日");
    static constexpr double kFooterHeight = 140;

    // A notice over the screen, shown in its own window on the next turn of the main queue.
    static ZQOfflineHomeNoticeView *show();
    // The notices showing now (tests and the home screen's check).
    static QList<ZQOfflineHomeNoticeView *> showing();
    // The panel size, fixed once from the screen at the first notice: 60 narrower and 120
    // shorter than the screen.
    static ui::Size panelSize();
    // The text's height at that width in that font, plus 1, rounded up.
    static double heightWithstring(const QString &text, const ui::Font &font, const ui::Size &size);
    // The three lines of the body joined by a line break and six spaces.
    static QString bodyText();

    explicit ZQOfflineHomeNoticeView(const ui::Rect &frame);
    ~ZQOfflineHomeNoticeView() override;

    // Null: the notice's own window.
    void showInView(ui::View *view);
    void close();
    void noticeSelect();
    void sureAction();

    const sys::ArrayPtr &array() const { return _array; }
    const QString &url() const { return _url; }
    ui::Window *cusWindow();
    ui::TableView *tableView() const { return _tableView; }
    ui::View *headerView() const { return _headerView; }
    ui::View *footViewView() const { return _footViewView; }
    ui::Label *title() const { return _title; }
    ui::Button *noticeBtn() const { return _noticeBtn; }
    ui::Button *sureBtn() const { return _sureBtn; }

    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;

private:
    void setUpView();
    void requestServer();
    ui::View *makeHeader(double width);
    ui::View *makeFooter(double width);
    sys::DictionaryPtr rowAt(int row) const;

    sys::ArrayPtr _array;
    QString _url;
    QPointer<ui::Window> _cusWindow;
    ui::View *_backGroundView = nullptr;
    ui::TableView *_tableView = nullptr;
    ui::View *_headerView = nullptr;
    ui::View *_footViewView = nullptr;
    ui::Label *_title = nullptr;
    ui::Button *_noticeBtn = nullptr;
    ui::Button *_sureBtn = nullptr;
};
