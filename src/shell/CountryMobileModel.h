// One country of the calling-code list: its name and calling code (with the plus sign), the
// index and country code handed back with a choice, and two keys nothing uses.
#pragma once

#include "sys/Model.h"

#include <QList>
#include <QString>

#include <memory>

class CountryMobileModel : public sys::ModelOf<CountryMobileModel> {
public:
    static const sys::FieldTable &fields();

    // Models of the entry objects, in order; an entry that is no object becomes an empty
    // model so the rows keep the server's order and count.
    static QList<std::shared_ptr<CountryMobileModel>> initWithNSArrayDic(const sys::ArrayPtr &list);

    QString name;
    QString callCode;
    QString index;
    QString countryCode;
    QString firstChar;
    QString callName;
};

using CountryMobileModelPtr = std::shared_ptr<CountryMobileModel>;
