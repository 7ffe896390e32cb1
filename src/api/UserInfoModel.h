// The stored login answer ("LoginUserInfo") as a model.
#pragma once

#include "sys/Model.h"

#include <QString>

#include <memory>

class UserInfoModel : public sys::ModelOf<UserInfoModel> {
public:
    static const sys::FieldTable &fields();

    // Filled by key: text fields take texts or numbers, integer fields numbers or numeric
    // texts; anything else leaves the field empty.
    static std::shared_ptr<UserInfoModel> modelWithDictionary(const sys::DictionaryPtr &dict);

    QString user_id;
    QString user_number;
    QString name;
    QString short_name;
    QString avatar;
    QString home_page;
    QString auth_token;
    QString im_token;
    QString hotline;
    int audit_status = 0;
    int markingStatus = 0;
    int step = 0;
    int hasBrevioRole = 0;
};
