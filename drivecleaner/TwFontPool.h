#pragma once

#include <QFont>
#include <QHash>

// The process-wide font cache of the dialogs. A style key holds the size
// increase in pixels in bits 8 to 15, bold in bit 2, underline in bit 1 and
// italic in bit 0. Only the dialog thread uses it.
class TwFontPool
{
public:
    virtual ~TwFontPool() = default;

    static TwFontPool &Instance();
    QFont GetFont(quint16 key);

    QFont baseFont() const { return m_base; }

private:
    TwFontPool();

    QFont m_base;
    QString m_face = QStringLiteral("Tahoma");
    int m_height = -11; // character height in pixels, negative as in a logical font
    QHash<quint16, QFont> m_fonts;
};
