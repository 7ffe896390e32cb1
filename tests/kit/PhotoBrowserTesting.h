// What the photo browser's tests share: a calling screen that shows a row of thumbnails and
// answers the browser from fixed lists, recording what it was asked, and a fixture with the
// image server, the window and helpers to open the browser and let it settle.
#pragma once

#include "kit/ZQPictueBrowser.h"
#include "kit/ZQZoomingScrollView.h"
#include "support/HttpTestServer.h"
#include "support/TestSupport.h"
#include "sys/ImageLoader.h"
#include "ui/ImageView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QBuffer>
#include <QHash>
#include <QPainter>
#include <QSet>

#include <gtest/gtest.h>

class PhotoBrowserCallingScreen : public ui::ViewController, public ZQPictureBrowserDelegate {
public:
    QList<ZQPicturePtr> photos;
    QList<ZQPicturePtr> thumbs;
    // The image views of the row, one per photo; none named when this is off.
    QList<ui::ImageView *> thumbViews;
    bool namesThumbViews = true;
    QSet<quint64> answersNone;
    std::optional<ui::Color> background;

    int countAsked = 0;
    QHash<quint64, int> photoAsked;
    QList<quint64> displayed;
    int willFinish = 0;
    int backgroundAsked = 0;

    quint64 numberOfPhotosInPhotoBrowser(ZQPictueBrowser *) override
    {
        ++countAsked;
        return quint64(photos.size());
    }
    ZQPicturePtr photoBrowserPhotoAtIndex(ZQPictueBrowser *, quint64 index) override
    {
        ++photoAsked[index];
        if (answersNone.contains(index) || index >= quint64(photos.size()))
            return nullptr;
        return photos[qsizetype(index)];
    }
    ZQPicturePtr photoBrowserThumbPhotoAtIndex(ZQPictueBrowser *, quint64 index) override
    {
        return index < quint64(thumbs.size()) ? thumbs[qsizetype(index)] : nullptr;
    }
    ui::View *photoBrowserThumbImageViewAtIndex(ZQPictueBrowser *, quint64 index) override
    {
        if (!namesThumbViews || index >= quint64(thumbViews.size()))
            return nullptr;
        return thumbViews[qsizetype(index)];
    }
    void photoBrowserDidDisplayPhotoAtIndex(ZQPictueBrowser *, quint64 index) override
    {
        displayed << index;
    }
    void photoBrowserWillFinishModalPresentation(ZQPictueBrowser *) override { ++willFinish; }
    std::optional<ui::Color> resetBackgroundColor() override
    {
        ++backgroundAsked;
        return background;
    }

    // The row of thumbnails: 100 x 80 each, 10 apart, from the top left under the status bar.
    void showThumbnails(const QList<ui::Image> &images)
    {
        view()->setBackgroundColor(ui::Color::whiteColor());
        for (int i = 0; i < images.size(); ++i) {
            auto *v = new ui::ImageView(images[i], view());
            v->setFrame(ui::Rect(15 + 115 * i, 100, 100, 80));
            v->setContentMode(ui::View::ContentMode::AspectFill);
            v->setClipsToBounds(true);
            v->setBackgroundColor(ui::Color::lightGray());
            thumbViews << v;
        }
    }
};

// A photo-like picture in a hue of its own: a sky, a sun and a hill.
inline QImage photoBrowserPicture(int w, int h, int hue = 210)
{
    QImage px(w, h, QImage::Format_ARGB32);
    px.fill(QColor::fromHsv(hue, 90, 235));
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 210, 60));
    p.drawEllipse(QPointF(w * 0.75, h * 0.3), h * 0.12, h * 0.12);
    p.setBrush(QColor(70, 150, 80));
    p.drawEllipse(QPointF(w * 0.35, h * 1.05), w * 0.6, h * 0.5);
    return px;
}

inline QByteArray photoBrowserPng(int w, int h, int hue = 210)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    photoBrowserPicture(w, h, hue).save(&buffer, "PNG");
    return data;
}

inline void photoBrowserExpectRect(const ui::Rect &actual, const ui::Rect &expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 0.01);
    EXPECT_NEAR(actual.y(), expected.y(), 0.01);
    EXPECT_NEAR(actual.width(), expected.width(), 0.01);
    EXPECT_NEAR(actual.height(), expected.height(), 0.01);
}

class PhotoBrowserFixture : public ::testing::Test {
protected:
    // Pages of a 375-point view: each slot of the paging area is 395 points wide.
    static constexpr double kSlot = 395;

    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        server.routeReply("GET", "/photo.png",
            testsupport::Reply::text(photoBrowserPng(600, 400), 200, "image/png"));
        server.routeReply("GET", "/thumb.png",
            testsupport::Reply::text(photoBrowserPng(120, 80, 30), 200, "image/png"));
        server.routeReply("GET", "/missing.png", testsupport::Reply::withStatus(404));
        testsupport::Reply slow
            = testsupport::Reply::text(photoBrowserPng(600, 400), 200, "image/png");
        slow.delayMs = 8000;
        server.routeReply("GET", "/slow.png", slow);
        sys::ImageLoader::shared().clearMemory();
        screen = new PhotoBrowserCallingScreen;
        screen->installAsRootOf(&window);
        window.makeKeyAndVisible();
    }
    void TearDown() override
    {
        if (browser && screen->presentedViewController() == browser.data())
            browser->dismissViewControllerAnimated(false, nullptr);
        testsupport::processEvents();
        delete screen.data();
        ui::Application::shared().setStatusBarHidden(false);
    }

    QUrl unique(const QString &path)
    {
        return server.url(path + QStringLiteral("?n=%1").arg(++_serial));
    }
    // A network photo whose full image is already in the loader's disk cache.
    QUrl cached(int w, int h, int hue = 210)
    {
        const QUrl url = unique(QStringLiteral("/not-served.png"));
        sys::ImageLoader &loader = sys::ImageLoader::shared();
        EXPECT_TRUE(loader.storeImageData(photoBrowserPng(w, h, hue), loader.cacheKeyForUrl(url)));
        return url;
    }
    static QList<ZQPicturePtr> imageItems(int count, int w = 600, int h = 400)
    {
        QList<ZQPicturePtr> items;
        for (int i = 0; i < count; ++i)
            items << ZQPicture::photoWithImage(
                ui::Image(photoBrowserPicture(w, h, (i * 40) % 360), 1.0));
        return items;
    }

    // Opens a new browser at `index` the way the screens do and waits until it is on screen.
    ZQPictueBrowser *open(quint64 index)
    {
        browser = new ZQPictueBrowser(screen);
        browser->setCurrentPhotoIndex(index);
        browser->presentInViewController(screen, nullptr);
        EXPECT_TRUE(testsupport::waitUntil(
            [this] { return screen->presentedViewController() == browser.data(); }));
        settle();
        EXPECT_TRUE(browser->isViewActive());
        return browser;
    }
    // Past any presentation, dismissal or page animation.
    static void settle()
    {
        ui::test::advance(0.6);
        ui::test::layoutAll();
    }
    void scrollTo(double x)
    {
        browser->pagingScrollView()->setContentOffset(ui::Point(x, 0));
        ui::test::layoutAll();
    }
    static QList<quint64> pageIndexes(ZQPictueBrowser *b)
    {
        QList<quint64> indexes;
        for (ZQZoomingScrollView *page : b->visiblePages())
            indexes << page->index();
        std::sort(indexes.begin(), indexes.end());
        return indexes;
    }

    testsupport::VirtualClockScope clock;
    testsupport::HttpTestServer server;
    ui::Window window;
    QPointer<PhotoBrowserCallingScreen> screen;
    QPointer<ZQPictueBrowser> browser;

private:
    int _serial = 0;
};
