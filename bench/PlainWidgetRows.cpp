/*
 * Builds, shows and lays out the scroll view entirely in the constructor, so contentHeight() only
 * reads a finished height.
 */
#include "bench/PlainWidgetRows.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

PlainWidgetRows::PlainWidgetRows(const QStringList &texts) : _view(std::make_unique<QScrollArea>())
{
    _view->resize(375, 667);
    _view->setWidgetResizable(true);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    for (const QString &text : texts) {
        auto *label = new QLabel(text);
        label->setWordWrap(true);
        // The layout gives the label to the content widget, which then deletes it.
        column->addWidget(label);
    }
    _view->setWidget(content);
    _view->show();
    // Layouts run on posted requests; only those are delivered, so nothing is painted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// Defined here because the header only forward-declares QScrollArea, and unique_ptr needs the full
// type to delete it.
PlainWidgetRows::~PlainWidgetRows() = default;

int PlainWidgetRows::contentHeight() const
{
    return _view->widget() ? _view->widget()->height() : 0;
}
