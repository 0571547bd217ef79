// Draws each window of the program as a user sees it in typical use and
// saves it as a PNG, so the README's pictures always show the real widgets.
//
//   window-pictures <output folder>

#include "Project1.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTextStream>

namespace {

// A fixed second, so the pictures change only when the windows do.
std::int64_t PictureTime()
{
    return 1'000'000'000;
}

bool Save(QWidget& window, const QDir& folder, const QString& name)
{
    window.show();
    QApplication::processEvents();
    const QString path = folder.filePath(name);
    if (!window.grab().save(path)) {
        QTextStream(stderr) << "cannot write " << path << '\n';
        return false;
    }
    window.close();
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: window-pictures <output folder>\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));

    TMain Main(nullptr, PictureTime);
    auto* region = Main.findChild<QComboBox*>(QStringLiteral("CityCB"));
    region->setCurrentIndex(1);
    Q_EMIT region->activated(1);
    Main.findChild<QPushButton*>(QStringLiteral("Enter"))->click();

    idcard::GenerationSettings batch = Main.Settings();
    batch.BatchCount = 10;
    TMuch Much(batch, PictureTime);
    TAboutBox AboutBox;

    const bool saved = Save(Main, folder, QStringLiteral("main-window.png"))
        && Save(Much, folder, QStringLiteral("batch-window.png"))
        && Save(AboutBox, folder, QStringLiteral("about-box.png"));
    return saved ? 0 : 1;
}
