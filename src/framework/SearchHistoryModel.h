// One stored search word. Its name is kept trimmed of white space and line breaks.
#pragma once

#include "sys/Model.h"

#include <QList>
#include <QString>

#include <memory>

class SearchHistoryModel final : public sys::ModelOf<SearchHistoryModel> {
public:
    static const sys::FieldTable &fields();

    // Models of the JSON objects in `array`, in order, mapped by property name; elements that
    // are not objects or do not map are skipped, and anything that is not an array gives none.
    static QList<std::shared_ptr<SearchHistoryModel>> initWithNSArrayDic(const sys::Value &array);

    QString name() const { return _name; }
    // Stores the text trimmed at both ends; a null text keeps the old name.
    void setName(const QString &name);
    QString query() const { return _query; }
    void setQuery(const QString &query) { _query = query; }
    qint64 type() const { return _type; }
    void setType(qint64 type) { _type = type; }

private:
    QString _name;
    QString _query;
    qint64 _type = 0;
};
using SearchHistoryModelPtr = std::shared_ptr<SearchHistoryModel>;
