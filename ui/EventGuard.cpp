#include "EventGuard.h"

#include "MessageBox.h"
#include "core/Exceptions.h"

#include <exception>

QString WithFullStop(const QString& message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void ShowUncaughtError(const QString& message)
{
    ShowMessage(WithFullStop(message), ApplicationTitle, QMessageBox::Critical);
}

void ShowCurrentException() noexcept
{
    try {
        throw;
    } catch (const idcard::Exception& error) {
        ShowUncaughtError(QString::fromStdString(error.Message()));
    } catch (const std::exception& error) {
        ShowUncaughtError(QString::fromUtf8(error.what()));
    } catch (...) {
        ShowUncaughtError(QStringLiteral("Unknown error"));
    }
}
