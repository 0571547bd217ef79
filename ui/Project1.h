#pragma once

// The application shell: the application object with its title, the guard
// that every event handler runs under, and the program's entry.
//
//   main() -> RunProgram -> TApplication -> TMain (Unit1)
//                                             |-- TMuch (Unit2), per batch
//                                             '-- TAboutBox (Unit3), per showing
//
// Qt is built without exception support, so no exception may cross its
// frames: every handler is connected through Guarded(), which catches and
// hands the error to ShowUncaughtError, and the loop goes on.

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>

// The program's name where the desktop lists it, and the caption of the
// correct-verdict box and of the error box.
inline const QString ApplicationTitle = QStringLiteral("Varnolt 1.51");

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);

    // The outermost net, for whatever runs outside a guarded handler.
    bool notify(QObject* receiver, QEvent* event) override;
};

// The message as the error box shows it: a full stop is added when the
// text ends in a character above the full stop in code order.
QString WithFullStop(const QString& message);

void ShowUncaughtError(const QString& message);

// Runs a handler; an exception that leaves it is shown, not passed on.
void RunGuarded(const std::function<void()>& handler) noexcept;

// A slot for connect() that calls receiver->handler(sender) under the guard.
template <typename Receiver>
auto Guarded(Receiver* receiver, void (Receiver::*handler)(QObject*), QObject* sender)
{
    return [receiver, handler, sender] { RunGuarded([&] { (receiver->*handler)(sender); }); };
}

// Creates the main window and runs the event loop on an existing
// application object until the main window is closed. Always returns 0,
// also after an error while the window was being built.
int ExecProgram();

// The whole program: application object, main window, event loop.
int RunProgram(int argc, char* argv[]);
