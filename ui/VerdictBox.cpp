/*
 * Passes the text on as UTF-8 and picks the message, title and icon from the boolean that returns.
 */
#include "VerdictBox.h"

#include "EventGuard.h"
#include "MessageBox.h"
#include "core/Verification.h"

void VerifyIdNumber(const QString& text)
{
    if (idcard::JudgeIdNumber(text.toStdString()))
        ShowMessage(QStringLiteral("身份證字號正確!"), ApplicationTitle, QMessageBox::NoIcon);
    else
        ShowMessage(QStringLiteral("身份證字號錯誤!"), QStringLiteral("Error"), QMessageBox::Critical);
}
