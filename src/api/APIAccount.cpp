/*
 * Connects requests to the account and to the build and device values through two replaceable
 * providers, and builds the common parameters from those values. Each lookup calls its provider
 * anew, so nothing is cached here.
 */
#include "api/APIAccount.h"

namespace {

APIAccountSource::AccountProvider &accountProvider()
{
    // A local static is built on first use, so a provider can be set even during static
    // initialisation of another source file.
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

sys::DictionaryPtr APICommonValues::signedParameters(
    const QString &timestamp, const QString &signature, const QString &authToken) const
{
    auto params = sys::Dictionary::create(true);
    params->set(QStringLiteral("timestamp"), timestamp);
    params->set(QStringLiteral("signature"), signature);
    params->set(QStringLiteral("version"), app_version);
    params->set(QStringLiteral("api"), api_version);
    params->set(QStringLiteral("platform"), system_name);
    params->set(QStringLiteral("os"), system_version);
    params->set(QStringLiteral("uuid"), device_uuid);
    params->set(QStringLiteral("channel"), app_channel);
    // Null and empty differ: a null token leaves the key out, while "" is sent as an empty
    // auth_token.
    if (!authToken.isNull())
        params->set(QStringLiteral("auth_token"), authToken);
    return params;
}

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
