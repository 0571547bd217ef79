#include "VerdictBox.h"

#include "MessageBox.h"
#include "Project1.h"
#include "core/Verification.h"

void VerifyIdNumber(const QString& text)
{
    if (idcard::JudgeIdNumber(text.toStdString()))
        ShowMessage(QStringLiteral("身份證字號正確!"), ApplicationTitle, QMessageBox::NoIcon);
    else
        ShowMessage(QStringLiteral("身份證字號錯誤!"), QStringLiteral("Error"), QMessageBox::Critical);
}
