#include "Project1.h"

#include "EventGuard.h"
#include "Unit1.h"

#include <QFont>
#include <QIcon>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The windows ask for the fonts they were designed with; where a system
// lacks them, Ming-style Traditional Chinese fonts and a plain sans stand
// in, so no Chinese text is ever drawn as boxes.
void SubstituteMissingFonts()
{
    const QStringList ming{QStringLiteral("AR PL UMing TW"), QStringLiteral("Noto Serif CJK TC")};
    // A Windows outside Taiwan lists the real fonts under their English
    // names only; those come before any stand-in.
    QFont::insertSubstitutions(QStringLiteral("新細明體"), QStringList{QStringLiteral("PMingLiU")} + ming);
    QFont::insertSubstitutions(QStringLiteral("細明體"), QStringList{QStringLiteral("MingLiU")} + ming);
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
}

// The name the program was started by, for the message below.
const char* programName = "varnolt";
QtMessageHandler qtMessageHandler = nullptr;

// What Qt says while the application object is being made. Where no display
// can be opened, its notes on the platform plugin only repeat in Qt's terms
// what the program says itself, so they are shown then only to whoever asked
// for them with QT_DEBUG_PLUGINS. Otherwise they reach Qt's handler as soon
// as the object stands.
struct HeldMessage {
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};
std::vector<HeldMessage> heldMessages;

void PassOnHeldMessages()
{
    for (const HeldMessage& held : heldMessages) {
        const QMessageLogContext context(held.file.constData(), held.line, held.function.constData(),
                                         held.category.constData());
        qtMessageHandler(held.type, context, held.text);
    }
    heldMessages.clear();
}

// In use while the application object is being made. Qt ends a program
// whose window system cannot be opened, with no display for example, by a
// fatal message that advises reinstalling, and abort(); at that point no
// other fatal message can come. The program says what is missing instead
// and ends as one that could not start.
void ReportUnopenedDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        heldMessages.push_back({type, context.file, context.line, context.function, context.category, message});
        return;
    }
    if (qEnvironmentVariableIsSet("QT_DEBUG_PLUGINS"))
        PassOnHeldMessages();
    std::fprintf(stderr,
                 "%s: no display could be opened; to run the program on a virtual screen, start it as "
                 "xvfb-run -a %s\n",
                 programName, programName);
    std::fflush(stderr);
    // Half-built, Qt's state must not be torn down by exit handlers.
    std::_Exit(1);
}

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Not setApplicationDisplayName: on Linux it would be appended to every
    // window's caption, and the main window has a caption of its own.
    setApplicationName(ApplicationTitle);
    setApplicationVersion(QStringLiteral(VARNOLT_VERSION));
    setDesktopFileName(QStringLiteral("varnolt"));
    QIcon icon;
    icon.addFile(QStringLiteral(":/varnolt-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/varnolt-32.png"), QSize(32, 32));
    setWindowIcon(icon);
    SubstituteMissingFonts();
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    RunGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

int ExecProgram()
{
    RunGuarded([] {
        TMain Main;
        Main.show();
        QApplication::exec();
    });
    return 0;
}

int RunProgram(int argc, char* argv[])
{
    // The program reads no argument, and Qt's own options (-reverse,
    // -qwindowgeometry, -qwindowtitle, -platform and the rest) would change
    // its windows: the application object gets the program's name alone.
    // Qt's environment variables, QT_QPA_PLATFORM among them, still apply.
    static char fallbackName[] = "varnolt";
    char* name = argc > 0 && argv[0] != nullptr ? argv[0] : fallbackName;
    int ownArgc = 1;
    char* ownArgv[] = {name, nullptr};
    programName = name;
    qtMessageHandler = qInstallMessageHandler(ReportUnopenedDisplay);
    TApplication application(ownArgc, ownArgv);
    qInstallMessageHandler(qtMessageHandler);
    PassOnHeldMessages();
    return ExecProgram();
}
