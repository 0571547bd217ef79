#pragma once

// Small layers over Qt's controls that give the windows the change
// notifications their handlers are written for.

#include <QComboBox>
#include <QRadioButton>

// An editable combo box whose item index is -1 after every typed edit and
// whose typed text never selects an item, not even when it reads exactly
// like one. Change() follows every item choice (mouse, keyboard or wheel,
// the same item again included) and every edit the user makes.
class TComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TComboBox(QWidget* parent = nullptr);

Q_SIGNALS:
    void Change();

private:
    void TextEdited(const QString& text);
};

// A radio button whose Click() fires exactly when it goes from unchecked to
// checked, by mouse or keyboard; clicking the checked button fires nothing.
// Qt already leaves the unchecked buttons of a group out of the Tab order.
class TRadioButton : public QRadioButton {
    Q_OBJECT

public:
    explicit TRadioButton(QWidget* parent = nullptr);

Q_SIGNALS:
    void Click();

private:
    void Toggled(bool checked);
};
