#include "Controls.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QWheelEvent>

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    // Qt's combo box takes the focus from a wheel turn over it.
    setFocusPolicy(Qt::StrongFocus);

    // Qt matches the typed text to an item when editing finishes (Return or
    // focus-out); our typed text must stay text.
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);

    connect(lineEdit(), &QLineEdit::textEdited, this, &TComboBox::TextEdited);
    connect(this, &QComboBox::activated, this, &TComboBox::Change);
}

void TComboBox::TextEdited(const QString& text)
{
    if (currentIndex() != -1) {
        // Leaving the item clears the edit field, so the typed text and the
        // cursor are put back without anyone seeing the empty state.
        const int cursor = lineEdit()->cursorPosition();
        const QSignalBlocker blockBox(this);
        const QSignalBlocker blockEdit(lineEdit());
        setCurrentIndex(-1);
        lineEdit()->setText(text);
        lineEdit()->setCursorPosition(cursor);
    }
    Q_EMIT Change();
}

void TComboBox::wheelEvent(QWheelEvent* event)
{
    if (hasFocus())
        QComboBox::wheelEvent(event);
    else
        event->ignore();
}

TRadioButton::TRadioButton(QWidget* parent) : QRadioButton(parent)
{
    connect(this, &QAbstractButton::toggled, this, &TRadioButton::Toggled);
}

void TRadioButton::Toggled(bool checked)
{
    if (checked)
        Q_EMIT Click();
}

void TRadioButton::keyPressEvent(QKeyEvent* event)
{
    Qt::Key partner;
    switch (event->key()) {
    case Qt::Key_Up:
        partner = Qt::Key_Left;
        break;
    case Qt::Key_Down:
        partner = Qt::Key_Right;
        break;
    default:
        QRadioButton::keyPressEvent(event);
        return;
    }
    QKeyEvent asPartner(event->type(), partner, event->modifiers(), event->nativeScanCode(),
                        event->nativeVirtualKey(), event->nativeModifiers(), event->text(),
                        event->isAutoRepeat(), event->count());
    QRadioButton::keyPressEvent(&asPartner);
    event->setAccepted(asPartner.isAccepted());
}

void KeepTabStopsOnCheckedRadioButtons(QWidget* window)
{
    for (TRadioButton* radio : window->findChildren<TRadioButton*>()) {
        const Qt::FocusPolicy policy = radio->focusPolicy();
        radio->setFocusPolicy(radio->isChecked() ? Qt::FocusPolicy(policy | Qt::TabFocus)
                                                 : Qt::FocusPolicy(policy & ~Qt::TabFocus));
    }
}

void TButton::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}
