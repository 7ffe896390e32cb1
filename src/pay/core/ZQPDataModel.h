// Base of the payment module's models: a field-table model with no mapped keys of its own, and
// the module's registry of model classes that its archive files may hold.
#pragma once

#include "sys/Model.h"
#include "sys/Value.h"

#include <QByteArray>
#include <QString>

class ZQPDataModel : public sys::ModelOf<ZQPDataModel> {
public:
    static const sys::FieldTable &fields();

    // Lets models of the class be written to and made again from the module's archive files;
    // no other class is ever made from one.
    static void registerModelClass(const sys::FieldTable &table);
    static bool isModelClassRegistered(const QString &className);

    // The module's archive of a value tree: JSON in which each registered model is written as
    // its class name and its fields, and dates and bytes are marked. Refused (empty, with
    // `error`): models of unregistered classes, other objects, nil, numbers that are not
    // finite, integers beyond 64 signed bits and trees nested beyond 256 levels.
    static QByteArray archivedDataWithRootObject(const sys::Value &root, QString *error = nullptr);
    // The tree back, with editable containers; nil and `error` for a damaged archive. A model
    // of a class not registered here reads as nil (left out of its container).
    static sys::Value unarchiveObjectWithData(const QByteArray &data, QString *error = nullptr);
};
