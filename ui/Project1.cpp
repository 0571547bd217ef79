#include "Project1.h"

#include "EventGuard.h"
#include "Unit1.h"

#include <QFont>
#include <QIcon>

namespace {

// The windows ask for the fonts they were designed with; where a system
// lacks them, Ming-style Traditional Chinese fonts and a plain sans stand
// in, so no Chinese text is ever drawn as boxes.
void SubstituteMissingFonts()
{
    const QStringList ming{QStringLiteral("AR PL UMing TW"), QStringLiteral("Noto Serif CJK TC")};
    QFont::insertSubstitutions(QStringLiteral("新細明體"), ming);
    QFont::insertSubstitutions(QStringLiteral("細明體"), ming);
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
}

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Not setApplicationDisplayName: on Linux it would be appended to every
    // window's caption, and the main window has a caption of its own.
    setApplicationName(ApplicationTitle);
    setApplicationVersion(QStringLiteral("1.51"));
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
    TApplication application(ownArgc, ownArgv);
    return ExecProgram();
}
