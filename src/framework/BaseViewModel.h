// The small base of the app's view models: where the last request stands, whether more pages
// exist and the last request's error. Screens watch the two signals.
#pragma once

#include "sys/Error.h"

#include <QObject>

#include <optional>

class BaseViewModel : public QObject {
    Q_OBJECT
public:
    // The values derived models give requestState.
    static constexpr quint64 kRequestStarted = 100;
    static constexpr quint64 kRequestEnded = 101;

    explicit BaseViewModel(QObject *parent = nullptr) : QObject(parent) { }

    quint64 requestState() const { return _requestState; }
    void setRequestState(quint64 state)
    {
        _requestState = state;
        Q_EMIT requestStateChanged(state);
    }
    bool hasMore() const { return _hasMore; }
    void setHasMore(bool more) { _hasMore = more; }
    const std::optional<sys::Error> &error() const { return _error; }
    void setError(const std::optional<sys::Error> &error)
    {
        _error = error;
        Q_EMIT errorChanged();
    }

Q_SIGNALS:
    void requestStateChanged(quint64 state);
    void errorChanged();

private:
    quint64 _requestState = 0;
    bool _hasMore = false;
    std::optional<sys::Error> _error;
};
