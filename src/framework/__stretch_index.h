// A key naming a stretchable image by its file and its caps.
#pragma once

#include <QObject>
#include <QString>

class __stretch_index : public QObject {
    Q_OBJECT
public:
    explicit __stretch_index(QObject *parent = nullptr);

    QString path() const { return _path; }
    void setPath(const QString &path) { _path = path; }
    qint64 leftCapWidth() const { return _leftCapWidth; }
    void setLeftCapWidth(qint64 width) { _leftCapWidth = width; }
    qint64 topCapHeight() const { return _topCapHeight; }
    void setTopCapHeight(qint64 height) { _topCapHeight = height; }

    // Equal to an object of this very class (not a subclass) with the same caps and path.
    bool isEqual(const QObject *other) const;

private:
    QString _path;
    qint64 _leftCapWidth = 0;
    qint64 _topCapHeight = 0;
};
