#pragma once

#include <QString>

// Judges a typed number and shows the verdict in a message box. A rest that
// is no integer raises idcard::EConvertError instead, for the shell's guard
// to show; no verdict box appears then.
void VerifyIdNumber(const QString& text);
