/*
 * Shows one group file and offers its kept copy to other applications. The file comes in through
 * initWithGroupFile, which has to run before the view loads, because viewDidLoad builds the bottom
 * bar and then starts the preview at once. A picture type is read from the kept copy and fitted
 * above the bar, while another type that supports preview waits for an address from the group-file
 * service and opens in a web view. The bottom button uses the kept copy in both cases, whatever
 * became of the preview.
 */
#include "contacts/IMFilePreviewViewController.h"

#include "contacts/GroupFileLocalCache.h"
#include "contacts/GroupFileService.h"
#include "contacts/GroupScreenLook.h"
#include "contacts/ModalScreenBack.h"

#include "im/core/GroupDetail.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/NavigationBar.h"
#include "ui/Screen.h"
#include "ui/web/WebView.h"
#include "vendor/OpenInMenu.h"

#include <QImageReader>

bool IMFileDocumentInteraction::presentOptionsMenuFromRect(const ui::Rect &rect, ui::View *inView)
{
    // toLocalFile converts file URLs only; another kind of URL gives an empty path here.
    return vendor::OpenInMenu::shared().presentOptionsMenu(
        _url.toLocalFile(), inView, rect.toAlignedRect());
}

IMFilePreviewViewController::IMFilePreviewViewController(QObject *parent)
    : ui::ViewController(parent)
{ }

IMFilePreviewViewController::~IMFilePreviewViewController() = default;

void IMFilePreviewViewController::initWithGroupFile(
    const QString &groupId, std::shared_ptr<GroupFile> groupFile)
{
    _imGroupId = groupId;
    _groupFile = std::move(groupFile);
}

// Case counts, so "JPG" is no picture here and goes the way of the other types, to the server page
// if the file supports preview.
bool IMFilePreviewViewController::isPictureType(const QString &type)
{
    return type == QLatin1String("jpg") || type == QLatin1String("jpeg")
        || type == QLatin1String("png");
}

ui::Rect IMFilePreviewViewController::fitRect(const ui::Size &image, const ui::Size &area)
{
    // Empty sizes are turned away first, since the area's sides and the ratios are divisors below.
    if (image.width() <= 0 || image.height() <= 0 || area.width() <= 0 || area.height() <= 0)
        return ui::Rect();
    double w = 0;
    double h = 0;
    // The tighter side sets the scale: a 400 by 300 picture in a 320 by 400 area has ratios 1.25
    // and 0.75, so it takes the full width, becomes 240 high and sits 80 from the top. Smaller
    // pictures are enlarged the same way.
    if (image.width() / area.width() > image.height() / area.height()) {
        w = area.width();
        h = image.height() / (image.width() / area.width());
    } else {
        h = area.height();
        w = image.width() / (image.height() / area.height());
    }
    return ui::Rect((area.width() - w) / 2, (area.height() - h) / 2, w, h);
}

// The bottom bar starts where this area ends: viewDidLoad takes the height as the bar's top.
ui::Size IMFilePreviewViewController::contentSize() const
{
    const ui::Size screen = ui::Screen::size();
    return ui::Size(screen.width(),
        screen.height() - ui::NavigationBar::kStatusBarHeight - ui::NavigationBar::kBarHeight
            - kBarHeight);
}

ui::ImageView *IMFilePreviewViewController::imageView()
{
    if (!_imageView)
        _imageView = new ui::ImageView(ui::Image(), view());
    return _imageView;
}

void IMFilePreviewViewController::viewDidLoad()
{
    GroupScreenLook::setUp(this, kTitle);
    ModalScreenBack::install(this);
    const ui::Size screen = ui::Screen::size();
    const double w = screen.width();
    const double b = contentSize().height();
    _operationView = new ui::View(ui::Rect(0, b, w, kBarHeight), view());
    _operationView->setBackgroundColor(ui::Color::whiteColor());
    _operationBtn = new ui::Button(ui::Button::Type::Custom, _operationView);
    _operationBtn->setFrame(ui::Rect((w - 200) / 2, 10, 200, 25));
    _operationBtn->setTitle(kOpenTitle);
    _operationBtn->setTitleColor(ui::Color::black());
    _operationBtn->addTarget(
        this, [this](ui::Control *) { openFile(); }, ui::Control::kTouchUpInside);
    previewGroupFile();
}

void IMFilePreviewViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    GroupScreenLook::willAppear(this, animated);
}

void IMFilePreviewViewController::backAction()
{
    dismissViewController(true);
}

void IMFilePreviewViewController::previewGroupFile()
{
    if (!_groupFile)
        return;
    if (isPictureType(_groupFile->file_type)) {
        const ui::Image picture
            = ui::Image::fromFile(GroupFileLocalCache::keptCopyPath(*_groupFile));
        // An unreadable copy leaves the area empty.
        imageView()->setImage(picture);
        imageView()->setFrame(fitRect(picture.size(), contentSize()));
        // Pictures stop here, so they ask for no server page even when support_preview is set.
        return;
    }
    if (_groupFile->support_preview)
        requestPerivewURl();
}

void IMFilePreviewViewController::requestPerivewURl()
{
    GroupFileService::shared().previewGroupFile(
        _imGroupId.toLongLong(), _groupFile->fileId,
        [this](const sys::Error &error, const QString &url) {
            if (!error.isNull())
                return;
            // Recorded before the check below, so requestedPreviewUrl also answers an address that
            // was turned down.
            _requestedPreviewUrl = QUrl(url);
            // The page is the server's own: only over TLS, in a plain view that has no bridge
            // into the app.
            if (_requestedPreviewUrl.scheme() != QLatin1String("https")
                || _requestedPreviewUrl.host().isEmpty())
                return;
            const ui::Size area = contentSize();
            _webView = new ui::WebView(ui::Rect(0, 0, area.width(), area.height()), view());
            _webView->loadRequest(_requestedPreviewUrl);
        },
        this);
}

void IMFilePreviewViewController::openFile()
{
    if (!_groupFile)
        return;
    setupDocumentControllerWithURL(
        QUrl::fromLocalFile(GroupFileLocalCache::keptCopyPath(*_groupFile)));
    _docInteractionController->presentOptionsMenuFromRect(
        ui::Rect(0, 0, view()->width(), view()->height()), view());
}

void IMFilePreviewViewController::setupDocumentControllerWithURL(const QUrl &url)
{
    if (!_docInteractionController)
        _docInteractionController = std::make_unique<IMFileDocumentInteraction>(url);
    else
        _docInteractionController->setURL(url);
}
