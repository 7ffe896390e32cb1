// The yardstick of the list screens' benchmarks: rows as a plain Qt program would build them,
// one word-wrapped label per row in a fresh scroll view of the app's window size, shown and
// laid out (not painted).
#pragma once

#include <QStringList>

#include <memory>

class QScrollArea;

class PlainWidgetRows final {
public:
    explicit PlainWidgetRows(const QStringList &texts);
    ~PlainWidgetRows();
    PlainWidgetRows(const PlainWidgetRows &) = delete;
    PlainWidgetRows &operator=(const PlainWidgetRows &) = delete;

    // The height of the laid-out rows (0 when they were not laid out).
    [[nodiscard]] int contentHeight() const;

private:
    std::unique_ptr<QScrollArea> _view;
};
