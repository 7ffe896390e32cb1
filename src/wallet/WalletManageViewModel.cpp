/*
 * Keeps the wallet overview current from two sources, the profile's cache and the payment request,
 * both passing through setData. Each load reports started, applies the answer or the error,
 * reports ended and then writes the current data to the cache. Listeners depend on that order,
 * since they read the error and firstRequest while handling the state.
 */
#include "wallet/WalletManageViewModel.h"

#include "api/ZQCache.h"
#include "pay/adapter/ZQPayTool.h"

WalletManageViewModel::WalletManageViewModel(QObject *parent) : BaseViewModel(parent)
{
    loadCache();
}

WalletManageViewModel::~WalletManageViewModel()
{
    cancelLoadData();
}

void WalletManageViewModel::loadCache()
{
    setData(ZQCache::objectForKeyOfCurrentProfile(sys::Value(kCacheKey)).dictionary());
}

void WalletManageViewModel::setData(const sys::DictionaryPtr &data)
{
    // The sections are replaced before the signal goes out, so a listener reading several of them
    // sees a single answer.
    _data = data;
    if (data) {
        _accountInfo = AccountInfo::fromJSON(data->value("account_info"));
        _cardInfo = CardInfo::fromJSON(data->value("card_info"));
        _owe = Owe::fromJSON(data->value("owe"));
        _drawCashLimit = DrawCashLimit::fromJSON(data->value("draw_cash_limit"));
        // The withdrawal cards sit one level deeper than the other sections, under withdraw_list
        // inside bank.
        _banks = data->value("bank")["withdraw_list"].array();
    }
    Q_EMIT dataChanged();
}

void WalletManageViewModel::loadData()
{
    // Cleared before the start is announced, so an earlier failure cannot be reported again when
    // this load ends.
    setError(std::nullopt);
    setRequestState(kRequestStarted);
    ZQPayTool::requestWithPath(
        kPath, sys::Dictionary::create(),
        [this](const sys::Value &data, const std::optional<ZQPError> &error) {
            if (error) {
                setError(sys::Error(kErrorDomain, error->code(), error->reason(), error->reason()));
            } else {
                const sys::DictionaryPtr answer = data.dictionary();
                setData(answer ? answer->mutableCopy() : nullptr);
            }
            // The screen reads firstRequest when the state turns 101: it is still set on the
            // first answer.
            setRequestState(kRequestEnded);
            _firstRequest = false;
            // After a failure this writes back the figures shown, so the cache keeps them.
            if (_data)
                ZQCache::setObjectOfCurrentProfile(
                    sys::Value(_data->copy()), sys::Value(kCacheKey));
        },
        this);
}

void WalletManageViewModel::reloadData()
{
    cancelLoadData();
    loadData();
}
