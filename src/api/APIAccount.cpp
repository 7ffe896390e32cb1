#include "APIAccount.h"

namespace {

APIAccountSource::AccountProvider &accountProvider()
{
    static APIAccountSource::AccountProvider provider;
    return provider;
}

APIAccountSource::CommonValuesProvider &commonProvider()
{
    static APIAccountSource::CommonValuesProvider provider;
    return provider;
}

}  // namespace

APIAccount::~APIAccount() = default;

namespace APIAccountSource {

void setAccountProvider(AccountProvider provider)
{
    accountProvider() = std::move(provider);
}

void setCommonValuesProvider(CommonValuesProvider provider)
{
    commonProvider() = std::move(provider);
}

std::shared_ptr<APIAccount> curAccount()
{
    return accountProvider() ? accountProvider()() : nullptr;
}

APICommonValues commonValues()
{
    return commonProvider() ? commonProvider()() : APICommonValues();
}

}  // namespace APIAccountSource
