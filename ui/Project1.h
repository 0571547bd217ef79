#pragma once

// The application shell: the application object and the program's entry.
//
//   main() -> RunProgram -> TApplication -> TMain (Unit1)
//                                             |-- TMuch (Unit2), per batch
//                                             '-- TAboutBox (Unit3), per showing
//
// The windows know nothing of the shell; what they share with it, the
// guard around every handler and the program's title, is in EventGuard.h.

#include <QApplication>

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);

    // The outermost net, for whatever runs outside a guarded handler.
    bool notify(QObject* receiver, QEvent* event) override;
};

// Creates the main window and runs the event loop on an existing
// application object until the main window is closed. Always returns 0,
// also after an error while the window was being built.
int ExecProgram();

// The whole program: application object, main window, event loop. Of its
// arguments only the program's name reaches the application object. Where
// no display can be opened, it says so on standard error and ends the
// process with status 1 instead of returning.
int RunProgram(int argc, char* argv[]);
