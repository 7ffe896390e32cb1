// The notice that registration moved to Lumen: a dark cover with a card holding the Lumen
// registration QR code, which a long press offers to save to the photo album.
#pragma once

#include "ui/View.h"

#include <QImage>
#include <QString>

namespace ui {
class Button;
class GestureRecognizer;
class ImageView;
class Label;
class LongPressGesture;
}  // namespace ui
namespace sys {
struct Error;
}

class ZQLumenTipView final : public ui::View {
    Q_OBJECT
public:
    static inline const QString kTopText
        = QStringLiteral("Orbilo平台服务升级至Lumen，请用微信\n扫码注册");
    static inline const QString kBottomText
        = QStringLiteral("长按保存图片，打开微信扫描相册中的\n二维码，即可使用Lumen");
    static inline const QString kCodeImage = QStringLiteral("lumencode.png");
    static inline const QString kCloseImage = QStringLiteral("ic_lumen_close");
    static inline const QString kSaveTitle = QStringLiteral("保存图片");
    static inline const QString kCancelTitle = QStringLiteral("取消");
    static inline const QString kSavedText = QStringLiteral("   保存成功");
    static inline const QString kSaveFailedText = QStringLiteral("  保存失败,请重新保存");
    static inline const QString kAccessMessage
        = QStringLiteral("请进入iPhone的设置 - 隐私 - 相册 选项，允许访问您的手机相册");
    static inline const QString kOkTitle = QStringLiteral("确定");
    static constexpr double kPressSeconds = 0.5;

    // Covers `view` with a new notice of the screen's size and answers it.
    static ZQLumenTipView *showViewTo(ui::View *view);
    explicit ZQLumenTipView(const ui::Rect &frame, ui::View *superview = nullptr);

    void disOnClick();
    void longPress(ui::GestureRecognizer *recognizer);
    void actionSheetClickedButtonAtIndex(int index);
    // Photo access is neither restricted nor denied (never asked counts as allowed).
    static bool isCanUsePhotos();
    void loadImageFinished(const QImage &image);
    void imageDidFinishSaving(const sys::Error &error);
    void showAlerView();

    ui::View *centerView() const { return _centerView; }
    ui::Label *topLabel() const { return _topLabel; }
    ui::ImageView *codeImageView() const { return _codeImageView; }
    ui::Label *bottomLabel() const { return _bottomLabel; }
    ui::Button *dismissBtn() const { return _dismissBtn; }

private:
    void configUI();

    ui::View *_centerView = nullptr;
    ui::Label *_topLabel = nullptr;
    ui::ImageView *_codeImageView = nullptr;
    ui::Label *_bottomLabel = nullptr;
    ui::Button *_dismissBtn = nullptr;
};
