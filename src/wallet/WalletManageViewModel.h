// The wallet overview as the wallet screen watches it: one signed request of the payment module
// ("wallet/orgAccountInfo"), its answer split into the account's figures, cards, fine, withdrawal
// limit and withdrawal cards, and the last answer kept in the account's object cache so that
// the screen opens with the last figures.
#pragma once

#include "framework/BaseViewModel.h"
#include "sys/Value.h"
#include "wallet/WalletOverviewModels.h"

class WalletManageViewModel : public BaseViewModel {
    Q_OBJECT
    Q_PROPERTY(sys::DictionaryPtr data READ data NOTIFY dataChanged)
public:
    static inline const QString kPath = QStringLiteral("wallet/orgAccountInfo");
    // The account cache's key of the last answer.
    static inline const QString kCacheKey = QStringLiteral("wallet/orgAccountInfo");
    static inline const QString kErrorDomain = QStringLiteral("NUVO");

    // Loads the cached overview at once.
    explicit WalletManageViewModel(QObject *parent = nullptr);
    ~WalletManageViewModel() override;

    void loadCache();
    // Splits a non-null answer into the sections (a missing section gives none); a null one
    // changes only `data`.
    void setData(const sys::DictionaryPtr &data);
    void loadData();
    void reloadData();
    // A running request is not cancelled: its answer still updates the figures.
    void cancelLoadData() { }

    bool firstRequest() const { return _firstRequest; }
    const sys::DictionaryPtr &data() const { return _data; }
    const AccountInfoPtr &accountInfo() const { return _accountInfo; }
    const CardInfoPtr &cardInfo() const { return _cardInfo; }
    const OwePtr &owe() const { return _owe; }
    const DrawCashLimitPtr &drawCashLimit() const { return _drawCashLimit; }
    const sys::ArrayPtr &banks() const { return _banks; }

Q_SIGNALS:
    void dataChanged();

private:
    bool _firstRequest = true;
    sys::DictionaryPtr _data;
    AccountInfoPtr _accountInfo;
    CardInfoPtr _cardInfo;
    OwePtr _owe;
    DrawCashLimitPtr _drawCashLimit;
    sys::ArrayPtr _banks;
};
