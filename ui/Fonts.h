#pragma once

#include <QFont>
#include <QString>

// The three fonts the windows are drawn with, by character height in
// pixels. The shell substitutes installed fonts where a family is missing.
inline QFont PixelFont(const QString& family, int pixelSize)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    return font;
}

inline QFont ChineseFont()
{
    return PixelFont(QStringLiteral("新細明體"), 12);
}

inline QFont NumberFont()
{
    return PixelFont(QStringLiteral("細明體"), 13);
}

inline QFont WindowFont()
{
    return PixelFont(QStringLiteral("MS Sans Serif"), 11);
}
