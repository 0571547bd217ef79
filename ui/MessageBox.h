#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// Places a window so that its outer frame is centred on its screen, but
// never above or left of the screen's top-left corner.
void CentreOnScreen(QWidget* window);

// A modal message box with one "OK" button that both Enter and Escape
// press, centred on the screen, showing only the given icon.
void ShowMessage(const QString& text, const QString& caption, QMessageBox::Icon icon);
