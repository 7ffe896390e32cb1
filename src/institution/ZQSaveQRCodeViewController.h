// The institution's QR code of its public home page, on a picture card or as a plain code,
// and the saving of the variant shown to the photo album.
#pragma once

#include "framework/BaseViewController.h"
#include "institution/ZQCoreTextQRView.h"
#include "kit/ZQKeyboardScrollView.h"
#include "sys/Error.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <QPointer>

class ZQSaveQRCodeViewController final : public BaseViewController {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("机构二维码");
    static inline const QString kCardTab = QStringLiteral("图文二维码");
    static inline const QString kPlainTab = QStringLiteral("极简二维码");
    static inline const QString kNotice = QStringLiteral("发送二维码给其他人，吸引更多流量");
    static inline const QString kSaveTitle = QStringLiteral("保存至相册");
    static inline const QString kSavedText = QStringLiteral("图片已保存到相册");
    enum Tag { CardTabTag = 100, PlainTabTag = 101, CardLineTag = 200, PlainLineTag = 201 };
    // Measures at a screen 320 points wide, scaled with the screen width.
    static constexpr double kPlainSide = 215;
    static constexpr double kPlainCodeSide = 195;

    explicit ZQSaveQRCodeViewController(QObject *parent = nullptr);
    ~ZQSaveQRCodeViewController() override;

    QString url() const { return _url; }
    void setUrl(const QString &url) { _url = url; }
    bool isSample() const { return _isSample; }
    void setIsSample(bool isSample) { _isSample = isSample; }

    ui::View *headerView() const { return _headerView; }
    ZQKeyboardScrollView *scrollView() const { return _scrollView; }
    ZQCoreTextQRView *QRView() const { return _QRView; }
    ui::View *simpleQRView() const { return _simpleQRView; }
    ui::ImageView *QRImageView() const { return _QRImageView; }
    ui::Label *noticeLabel() const { return _noticeLabel; }
    ui::View *bottomView() const { return _bottomView; }
    ui::Button *saveButton() const { return _saveButton; }

    void buttonAction(ui::Button *sender);
    void updateState();
    void saveAction();
    // The view drawn opaque at the screen's scale.
    static ui::Image captureView(ui::View *view);
    // The album's answer.
    void image(const ui::Image &image, const sys::Error &error);

protected:
    void viewDidLoad() override;

private:
    void buildHeaderView();
    void buildBottomView();
    void buildScrollView();

    QString _url;
    bool _isSample = false;
    QPointer<ui::View> _headerView;
    QPointer<ZQKeyboardScrollView> _scrollView;
    QPointer<ZQCoreTextQRView> _QRView;
    QPointer<ui::View> _simpleQRView;
    QPointer<ui::ImageView> _QRImageView;
    QPointer<ui::Label> _noticeLabel;
    QPointer<ui::View> _bottomView;
    QPointer<ui::Button> _saveButton;
};
