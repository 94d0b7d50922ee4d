/*
 * Registers fallback families for design font names that may be missing from the system, and
 * applies a design face to a font.
 */
#include "Fonts.h"

#include <QFont>
#include <QString>
#include <QStringList>

void registerFontSubstitutes()
{
    QFont::insertSubstitutions(
        QStringLiteral("Arial"),
        QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Arial Narrow"),
                               QStringList{QStringLiteral("Liberation Sans Narrow"),
                                           QStringLiteral("DejaVu Sans Condensed")});
    QFont::insertSubstitutions(
        QStringLiteral("Arial Black"),
        QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(
        QString::fromUtf8("新細明體"),
        QStringList{QStringLiteral("AR PL UMing TW"), QStringLiteral("DejaVu Sans")});
}

// Arial Black's fallbacks are regular Sans families, so setting the Black weight keeps the heavy
// look.
void applyDesignFace(QFont& font, const QString& family)
{
    font.setFamily(family);
    if (family == QLatin1String("Arial Black"))
        font.setWeight(QFont::Black);
}
