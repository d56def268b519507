#include "TwFontPool.h"

#include <QApplication>

TwFontPool::TwFontPool()
{
    m_base = QApplication::font();
    m_base.setFamily(m_face);
    m_base.setPixelSize(-m_height);
    m_base.setBold(false);
    m_base.setUnderline(false);
    m_base.setItalic(false);
    m_fonts.insert(0, m_base);
}

TwFontPool &TwFontPool::Instance()
{
    static TwFontPool *pool = new TwFontPool; // lives until the process ends
    return *pool;
}

QFont TwFontPool::GetFont(quint16 key)
{
    const auto found = m_fonts.constFind(key);
    if (found != m_fonts.constEnd())
        return found.value();
    QFont font = m_base;
    font.setWeight((key & 0x4) ? QFont::Bold : QFont::Normal);
    font.setUnderline(key & 0x2);
    font.setItalic(key & 0x1);
    font.setPixelSize(-m_height + ((key >> 8) & 0xFF));
    m_fonts.insert(key, font);
    return font;
}
