/*
 * Reads combo box texts in index order, and switches the interface to English through a guard
 * object. The guard installs the translation before changing the language, remembers the old
 * language and restores it when destroyed.
 */
#include "LedTestWidgets.h"

#include "DecodeOperator.h"

#include <QCoreApplication>

QStringList LedTestWidgets::comboItems(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

LedTestWidgets::English::English()
{
    m_loaded = m_translator.load(QStringLiteral(":/src/Resources/qm/vantrelassist_en.qm"));
    QCoreApplication::installTranslator(&m_translator);
    m_oldLanguage = DecodeOperator::instance()->language();
    DecodeOperator::instance()->setLanguage(DecodeOperator::English);
}

LedTestWidgets::English::~English()
{
    QCoreApplication::removeTranslator(&m_translator);
    DecodeOperator::instance()->setLanguage(m_oldLanguage);
}
