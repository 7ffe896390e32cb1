// The preview of a kept group file (文件预览): a picture drawn whole from the kept copy, or the
// server's preview page for other types, and "用其他应用打开" offering the kept copy to other
// applications through the open-in menu.
#pragma once

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/ViewController.h"
#include "ui/web/WebView.h"

#include <QPointer>
#include <QUrl>

#include <memory>

class GroupFile;

// Stands for the phone's document interaction controller: made once per screen, pointed at a
// file, and showing the open-in menu for it as often as asked.
class IMFileDocumentInteraction final {
public:
    explicit IMFileDocumentInteraction(const QUrl &url) : _url(url) { }
    [[nodiscard]] QUrl url() const { return _url; }
    void setURL(const QUrl &url) { _url = url; }
    // False when the file is not there.
    bool presentOptionsMenuFromRect(const ui::Rect &rect, ui::View *inView);

private:
    QUrl _url;
};

class IMFilePreviewViewController final : public ui::ViewController {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("文件预览");
    static inline const QString kOpenTitle = QStringLiteral("用其他应用打开");
    static constexpr double kBarHeight = 50;

    explicit IMFilePreviewViewController(QObject *parent = nullptr);
    ~IMFilePreviewViewController() override;
    void initWithGroupFile(const QString &groupId, std::shared_ptr<GroupFile> groupFile);

    // Types drawn as pictures, compared letter for letter.
    [[nodiscard]] static bool isPictureType(const QString &type);
    // The picture of `image` fitted whole, centred, into `area` (from its origin).
    [[nodiscard]] static ui::Rect fitRect(const ui::Size &image, const ui::Size &area);

    [[nodiscard]] const std::shared_ptr<GroupFile> &groupFile() const { return _groupFile; }
    [[nodiscard]] ui::ImageView *imageView();
    [[nodiscard]] ui::WebView *webView() const { return _webView; }
    [[nodiscard]] ui::View *operationView() const { return _operationView; }
    [[nodiscard]] ui::Button *operationBtn() const { return _operationBtn; }
    [[nodiscard]] IMFileDocumentInteraction *docInteractionController() const
    {
        return _docInteractionController.get();
    }
    // The preview address asked for last and whether it was loaded (only https is).
    [[nodiscard]] QUrl requestedPreviewUrl() const { return _requestedPreviewUrl; }

    void backAction();
    void previewGroupFile();
    void requestPerivewURl();
    void openFile();
    void setupDocumentControllerWithURL(const QUrl &url);

    bool shouldAutorotate() const override { return false; }
    int supportedInterfaceOrientations() const override { return kOrientationMaskPortrait; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    [[nodiscard]] ui::Size contentSize() const;

    QString _imGroupId;
    std::shared_ptr<GroupFile> _groupFile;
    QPointer<ui::ImageView> _imageView;
    QPointer<ui::WebView> _webView;
    QPointer<ui::View> _operationView;
    QPointer<ui::Button> _operationBtn;
    std::unique_ptr<IMFileDocumentInteraction> _docInteractionController;
    QUrl _requestedPreviewUrl;
};
