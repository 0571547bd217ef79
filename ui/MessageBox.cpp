#include "MessageBox.h"

#include <QApplication>
#include <QWindow>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include <algorithm>

void CentreOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->geometry();
    const QSize outer = window->frameGeometry().size();
    const int left = std::max(0, (area.width() - outer.width()) / 2);
    const int top = std::max(0, (area.height() - outer.height()) / 2);
    window->move(area.x() + left, area.y() + top);
}

namespace {

// Qt places a message box over its parent when it is shown; ours belongs in
// the middle of the screen, once its final size is known.
class TMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        CentreOnScreen(this);
    }
};

} // namespace

void ShowMessage(const QString& text, const QString& caption, QMessageBox::Icon icon)
{
    TMessageBox box(icon, caption, text, QMessageBox::NoButton);
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    // A button of our own text carries no theme icon, unlike the standard Ok.
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    // Without a parent (which would pass its fonts on) the window manager
    // still needs to know whose box this is, to hand the focus back after.
    if (QWidget* active = QApplication::activeWindow()) {
        box.winId();
        box.windowHandle()->setTransientParent(active->windowHandle());
    }
    box.exec();
}
