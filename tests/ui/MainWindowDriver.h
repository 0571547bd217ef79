#pragma once

// The main window as the widget tests find it: shown, with its controls
// looked up by name once.

#include "TestSupport.h"

#include "Controls.h"
#include "Unit1.h"

#include <QLineEdit>
#include <QPushButton>

namespace testing_ui {

// The main window with its controls, shown and active as a user finds it.
struct MainWindow {
    TMain window;
    TComboBox* CityCB = Child<TComboBox>(&window, "CityCB");
    QLineEdit* No = Child<QLineEdit>(&window, "No");
    QPushButton* Enter = Child<QPushButton>(&window, "Enter");
    QPushButton* About = Child<QPushButton>(&window, "About");
    TRadioButton* Boy = Child<TRadioButton>(&window, "Boy");
    TRadioButton* Girl = Child<TRadioButton>(&window, "Girl");
    TComboBox* CB2 = Child<TComboBox>(&window, "CB2");
    QPushButton* Enter2 = Child<QPushButton>(&window, "Enter2");
    QPushButton* Button1 = Child<QPushButton>(&window, "Button1");

    explicit MainWindow(idcard::CalendarClock clock = FixedClock(SomeSecond)) : window(nullptr, std::move(clock))
    {
        window.show();
    }

    bool Ready() { return QTest::qWaitForWindowActive(&window); }

    // Clicks into the control, which leaves its text unselected, and
    // types at the end of it.
    void TypeInto(QWidget* control, const QString& text)
    {
        if (!FocusOn(control))
            QTest::qFail("the control cannot take the focus", __FILE__, __LINE__);
        PressKey(Qt::Key_End);
        TypeText(text);
    }

    // Everything a user can see or generation reads, in one line, so that
    // "nothing changed" is one comparison with a readable difference.
    QString State() const
    {
        const idcard::GenerationSettings& s = window.Settings();
        return QStringList{
            QStringLiteral("No=") + No->text(),
            QStringLiteral("CityCB=%1@%2").arg(CityCB->currentText()).arg(CityCB->currentIndex()),
            QStringLiteral("CB2=%1@%2").arg(CB2->currentText()).arg(CB2->currentIndex()),
            QStringLiteral("Enter=%1 Enter2=%2 Button1=%3")
                .arg(Enter->isEnabled()).arg(Enter2->isEnabled()).arg(Button1->isEnabled()),
            QStringLiteral("Boy=%1 Girl=%2").arg(Boy->isChecked()).arg(Girl->isChecked()),
            QStringLiteral("Region=%1/%2%3 Gender=%4 Batch=%5")
                .arg(s.RegionLetter == '\0' ? QStringLiteral("none") : QString(QChar(s.RegionLetter)))
                .arg(s.RegionTens).arg(s.RegionUnits).arg(s.GenderDigit).arg(s.BatchCount),
        }.join(u" | ");
    }
};

} // namespace testing_ui
