#pragma once

#include <QDialog>

// A fixed-size window shown modally that has no buttons: it closes only by
// its close box, the window menu or the system's close shortcut, so
// Escape and Enter do nothing in it.
class TModalForm : public QDialog {
public:
    explicit TModalForm(QWidget* owner);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
