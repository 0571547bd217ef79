#pragma once

// The guard that every event handler runs under, and the error box it shows.
//
// Qt is built without exception support, so no exception may cross its
// frames: every handler is connected through Guarded(), which catches and
// hands the error to ShowUncaughtError, and the loop goes on.

#include <QString>

#include <utility>

class QObject;

// The program's name where the desktop lists it, and the caption of the
// correct-verdict box and of the error box.
inline const QString ApplicationTitle = QStringLiteral("Varnolt " VARNOLT_VERSION);

// The message as the error box shows it: a full stop is added when the
// text ends in a character above the full stop in code order.
QString WithFullStop(const QString& message);

void ShowUncaughtError(const QString& message);

// Shows the exception that is being handled. Only for a catch block.
void ShowCurrentException() noexcept;

// Runs a handler; an exception that leaves it is shown, not passed on.
// A template, so that the application's notify(), which runs every event
// under this guard, wraps nothing on the heap.
template <typename Handler>
void RunGuarded(Handler&& handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        ShowCurrentException();
    }
}

// A slot for connect() that calls receiver->handler(sender) under the guard.
template <typename Receiver>
auto Guarded(Receiver* receiver, void (Receiver::*handler)(QObject*), QObject* sender)
{
    return [receiver, handler, sender] { RunGuarded([&] { (receiver->*handler)(sender); }); };
}
