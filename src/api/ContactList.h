// A paged server list of people that also groups its rows under the initial letter the server
// gives in each row's "header"; subclasses supply the requests (the visitor list is one).
#pragma once

#include "api/ZQListData.h"

#include <QMap>

class ContactList : public ZQListData {
    Q_OBJECT
public:
    static inline const QString kHeaderKey = QStringLiteral("header");
    // The group of rows whose header is empty or not made of the letters A to Z only.
    static inline const QString kOtherHeader = QStringLiteral("#");

    using HeaderMap = QMap<QString, sys::ArrayPtr>;

    explicit ContactList(QObject *parent = nullptr);

    // Rows of `list` by upper-cased header, each group in list order; it follows refreshes
    // only, so rows of a later page stay ungrouped until the next refresh.
    HeaderMap &headerDic() { return _headerDic; }
    void updateHeaderDic();
    // The key a row's header text goes under.
    [[nodiscard]] static QString headerKey(const QString &header);

protected:
    void refreshSucFinish() override;
    // Hook after the map is rebuilt; nothing here.
    virtual void saveToConversationDB() { }

private:
    HeaderMap _headerDic;
};
