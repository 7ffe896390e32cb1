// One platform broadcast of the home ticker: its text and the page a tap opens.
#pragma once

#include "home/HomeFocusModelProtocol.h"
#include "sys/Model.h"

#include <QString>

#include <memory>

class BroadcastModel;
using BroadcastModelPtr = std::shared_ptr<BroadcastModel>;

class BroadcastModel final : public sys::ModelOf<BroadcastModel>, public HomeFocusModelProtocol {
public:
    static const sys::FieldTable &fields();

    QString tag() const override { return QString(); }
    QString title() const override { return content; }
    QString url() const override { return _url; }
    void setUrl(const QString &url) { _url = url; }

    QString content;

private:
    QString _url;
};
