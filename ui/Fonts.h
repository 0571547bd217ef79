#pragma once

#include <QFont>
#include <QFontDatabase>
#include <QString>
#include <QStringList>

// The family itself where it is installed, else the first installed of the
// stand-ins the shell registered for it. Qt reaches the same stand-in by
// itself, but only after failing to find the family, and every failure
// asks fontconfig for a whole fallback list, on the way to the main
// window's first paint.
inline QString InstalledFamily(const QString& family)
{
    const QStringList installed = QFontDatabase::families();
    if (installed.contains(family, Qt::CaseInsensitive))
        return family;
    // QFont keeps the stand-ins in small letters.
    for (const QString& standIn : QFont::substitutes(family))
        for (const QString& name : installed)
            if (name.compare(standIn, Qt::CaseInsensitive) == 0)
                return name;
    return family;
}

// The three fonts the windows are drawn with, by character height in
// pixels. The shell substitutes installed fonts where a family is missing.
inline QFont PixelFont(const QString& family, int pixelSize)
{
    QFont font(InstalledFamily(family));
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
