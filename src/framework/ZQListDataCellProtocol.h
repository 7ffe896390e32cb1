// What a list screen and its rows know of each other: an item row takes its item and reports
// taps on its own controls to the screen; the screen may act on them.
#pragma once

#include "sys/Value.h"

// The screen side: a row reports a tap on one of its controls.
class ZQListDataCellActionProtocol {
public:
    virtual ~ZQListDataCellActionProtocol() = default;
    virtual void sendAction(const sys::Value &action, const sys::Value &data, qint64 index) = 0;
};

// The row side. The row height is a class operation of the row's class; the class registry
// keeps it beside the row's factory (ZQClassRegistry::registerCell).
class ZQListDataCellProtocol {
public:
    virtual ~ZQListDataCellProtocol() = default;
    virtual void setCellInfo(const sys::Value &info) = 0;
    // Rows that take no delegate keep these.
    virtual bool takesDelegate() const { return false; }
    virtual ZQListDataCellActionProtocol *delegate() const { return nullptr; }
    virtual void setDelegate(ZQListDataCellActionProtocol *delegate) { Q_UNUSED(delegate); }
};
