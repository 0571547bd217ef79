// The toolkit's floor: the least a Qt Widgets program needs to show the
// main window's controls with the same texts, geometry and enabled
// states. No program fonts, icon, substitutions or guard. Quits once the
// window has been drawn; exits 0 only when it was.

#include "FirstPaint.h"
#include "core/RegionTable.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

namespace {

// Created in the main window's order, so they stack the same way.
QComboBox* AddComboBox(QWidget* window, QRect geometry)
{
    auto* box = new QComboBox(window);
    box->setEditable(true);
    box->setGeometry(geometry);
    box->setMaxVisibleItems(8);
    return box;
}

QPushButton* AddButton(QWidget* window, const QString& text, QRect geometry)
{
    auto* button = new QPushButton(text, window);
    button->setGeometry(geometry);
    return button;
}

QRadioButton* AddRadioButton(QWidget* window, const QString& text, QRect geometry)
{
    auto* button = new QRadioButton(text, window);
    button->setGeometry(geometry);
    return button;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    QuitAfterFirstPaint watcher([&window](QObject* object) { return object == &window; });
    application.installEventFilter(&watcher);

    window.setWindowTitle(QStringLiteral("Varnolt " VARNOLT_VERSION));
    window.resize(194, 86);
    window.setFixedSize(window.size());
    window.move(282, 115);

    auto* label = new QLabel(QStringLiteral("產量"), &window);
    label->setGeometry(104, 12, 24, 12);
    QComboBox* region = AddComboBox(&window, {8, 8, 81, 20});
    auto* number = new QLineEdit(&window);
    number->setGeometry(8, 56, 81, 21);
    number->setMaxLength(10);
    QPushButton* generate = AddButton(&window, QStringLiteral("產生"), {104, 40, 41, 17});
    AddButton(&window, QStringLiteral("關於"), {144, 64, 41, 17});
    AddRadioButton(&window, QStringLiteral("男"), {8, 32, 33, 17})->setChecked(true);
    AddRadioButton(&window, QStringLiteral("女"), {56, 32, 33, 17});
    QComboBox* quantity = AddComboBox(&window, {136, 8, 49, 21});
    QPushButton* check = AddButton(&window, QStringLiteral("檢驗"), {144, 40, 41, 17});
    QPushButton* copy = AddButton(&window, QStringLiteral("複製"), {104, 64, 41, 17});

    for (const idcard::RegionEntry& entry : idcard::RegionTable)
        region->addItem(QString::fromUtf8(entry.ItemText.data(), qsizetype(entry.ItemText.size())));
    region->setCurrentIndex(-1);
    region->setEditText(QStringLiteral("   戶籍地"));
    quantity->addItems({QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("20")});
    quantity->setCurrentIndex(-1);
    quantity->setEditText(QStringLiteral("1"));
    generate->setEnabled(false);
    check->setEnabled(false);
    copy->setEnabled(false);

    window.show();
    QApplication::exec();
    return watcher.Painted() ? 0 : 1;
}
