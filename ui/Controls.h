#pragma once

// Small layers over Qt's controls that give the windows the change
// notifications their handlers are written for, and the keys and wheel
// of the program's own platform.

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

// An editable combo box whose item index is -1 after every typed edit and
// whose typed text never selects an item, not even when it reads exactly
// like one. Change() follows every item choice (mouse, keyboard or wheel,
// the same item again included) and every edit the user makes. The wheel
// chooses only while the box has the focus; over a box without it, the
// turn goes on to the parent, and it never brings the focus along.
class TComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TComboBox(QWidget* parent = nullptr);

Q_SIGNALS:
    void Change();

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void TextEdited(const QString& text);
};

// A radio button whose Click() fires exactly when it goes from unchecked to
// checked, by mouse or keyboard; clicking the checked button fires nothing.
// Up acts as Left and Down as Right: Qt moves between the buttons of a
// group by screen position, so for buttons side by side Up and Down would
// find none.
class TRadioButton : public QRadioButton {
    Q_OBJECT

public:
    explicit TRadioButton(QWidget* parent = nullptr);

Q_SIGNALS:
    void Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Toggled(bool checked);
};

// Makes the checked radio buttons among a window's controls its only radio
// tab stops. Qt's focus chain stops at every control whose focus policy
// takes Tab, and Qt takes Tab away from a group's other buttons only when
// one of them gets the focus, so until then Shift+Tab can stop at an
// unchecked button. A window calls this before it walks its chain.
void KeepTabStopsOnCheckedRadioButtons(QWidget* window);

// A push button that Enter and the keypad's Enter press while it has the
// focus, as Space does.
class TButton : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
